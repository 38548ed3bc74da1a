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
    // Cell coordinate along one axis of a position component (truncated toward zero, so cell
    // 0 spans two cell sizes). Clamped to +-2^30 so any position, even a runaway or NaN one,
    // converts safely and its +-1 neighbours stay in range. cellSize must be positive.
    int32_t CellCoordinate(double component) const {
        const double q = component / cellSize;
        if (q >= kCellLimit) return kCellLimitInt;
        if (q <= -kCellLimit) return -kCellLimitInt;
        if (q != q) return 0;
        return static_cast<int32_t>(q);
    }
    // Bucket of a cell coordinate along an axis of n buckets: c modulo n, into 0..n-1. Folding
    // negative cells by absolute value instead would map cells c - 1 and c + 1 of one block
    // onto one bucket (cells -21 and -19 for n = 20), and its pairs would be handled twice.
    static int32_t Wrap(int32_t c, int32_t n) {
        const int32_t r = c % n;
        return r < 0 ? r + n : r;
    }
    // Writes the buckets of cells c - 1, c and c + 1 along an axis of n buckets. With fewer
    // than three buckets the cells share buckets; a bucket already written is replaced by -1,
    // so a walk over the block visits every bucket once.
    static void BlockBuckets(int32_t c, int32_t n, int32_t out[3]) {
        out[0] = Wrap(c - 1, n);
        out[1] = Wrap(c, n);
        out[2] = Wrap(c + 1, n);
        if (n < 3) {
            if (out[1] == out[0]) out[1] = -1;
            if (out[2] == out[0] || out[2] == out[1]) out[2] = -1;
        }
    }
    // Flat bucket index of a cell.
    int32_t BucketIndex(int32_t ci, int32_t cj, int32_t ck) const {
        return (Wrap(ci, cellsX) * cellsY + Wrap(cj, cellsY)) * cellsZ + Wrap(ck, cellsZ);
    }
    // Pushes the terminal onto the chain of the bucket holding its position.
    void Insert(Terminal* terminal);
    // First terminal of the cell's chain in this pass, or null.
    Terminal* Lookup(int32_t ci, int32_t cj, int32_t ck) const { return LookupBucket(BucketIndex(ci, cj, ck)); }
    Terminal* LookupBucket(int32_t bucket) const {
        return cellStamp[bucket] == stamp ? head[bucket] : nullptr;
    }

private:
    static constexpr double kCellLimit = 1073741824.0;  // 2^30
    static constexpr int32_t kCellLimitInt = 1073741824;
};

}  // namespace Physics
