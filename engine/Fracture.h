#pragma once

#include "Terminal.h"

#include <cstdint>
#include <vector>

namespace Physics {

// True when the link a-b is bent or stretched beyond a's body's fracture settings
// (all limits strict: a value exactly at a limit keeps the link).
bool ShouldBreak(const Terminal* a, const Terminal* b);

// Orientation mismatch of two terminals, 0 (same) to 6: three times the mean chord distance
// between their unit gradient columns over the axes both have links on; 0 with none shared.
double AngleDifference(const Terminal* a, const Terminal* b);

// Greedy walk from start towards target along intact links, one cell per axis per step and
// never away from the target; false when that route is cut, even if a detour exists.
bool IsReachable(const Terminal* start, const Terminal* target);

// Cuts t's link in the given direction as a failed test does: cleared at both ends, both ends
// marked broken, their rest lengths on that axis recomputed. False when there is no such link.
bool CutLink(Terminal* t, int direction);

// Working room of CountPieces, kept by the caller so that counting again reuses it.
struct PieceCount {
    std::vector<uint8_t> seen;            // per terminal
    std::vector<const Terminal*> stack;   // terminals reached but not yet expanded
    std::vector<int32_t> sizes;           // the result of the last count
};

// Number of terminals in each group joined through intact links (a piece that moves on its own),
// largest first, into work.sizes. Allocates only while the body outgrows the room earlier counts
// left in work.
const std::vector<int32_t>& CountPieces(const Body& body, PieceCount& work);

// CountPieces with room of its own, for one-off reports.
std::vector<int32_t> PieceSizes(const Body& body);

}  // namespace Physics
