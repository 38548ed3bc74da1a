#pragma once

#include "Terminal.h"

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

}  // namespace Physics
