#pragma once

#include <cstdint>
#include <vector>

namespace Physics {

struct Terminal;

// Spatial hash of terminal positions for the collision pass: a fixed block of buckets that
// wraps around, so scenes of any extent fit; bucket chains are linked through the
// terminals' gridNext, and a whole pass is cleared by advancing stamp.
class TerminalHashGrid {
public:
    static constexpr int32_t kBuckets = 20;

    int32_t cellsX = kBuckets, cellsY = kBuckets, cellsZ = kBuckets;
    double cellSize = 0.0;   // largest terminal diameter added so far
    int32_t stamp = 0;
    std::vector<Terminal*> head;      // cellsX x cellsY x cellsZ, index BucketIndex()
    std::vector<int32_t> cellStamp;   // stamp at the bucket's last write; -1 = never

    TerminalHashGrid();

    // Starts a new pass: every bucket becomes empty.
    void BeginPass() { ++stamp; }
    // Cell coordinate along one axis of a position component (truncated toward zero).
    int32_t CellCoordinate(double component) const;
    // Flat bucket index of a cell.
    int32_t BucketIndex(int32_t ci, int32_t cj, int32_t ck) const;
    // Pushes the terminal onto the chain of the bucket holding its position.
    void Insert(Terminal* terminal);
    // First terminal of the cell's chain in this pass, or null.
    Terminal* Lookup(int32_t ci, int32_t cj, int32_t ck) const;
};

}  // namespace Physics
