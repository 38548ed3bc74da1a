#pragma once
// What every body built from one lattice (its size, occupancy and terminal spacing) holds alike
// and nothing changes once built: the rest position of every terminal. Bodies of one lattice
// share one RestShape, found by Of; links, rest lengths and the solver's per-region sums stay
// with each body, as fracture and a body's tools change them body by body.

#include <cstdint>
#include <memory>
#include <vector>

#include "LineArray.h"
#include "Vector3.h"

namespace Physics {

struct RestShape {
    int32_t width = 0, height = 0, depth = 0;
    Vector3 spacing;
    std::vector<bool> occupancy;   // cell (i, j, k) at (i * height + j) * depth + k
    LineArray<Vector3> positions;  // rest position of each terminal relative to the origin, in
                                   // build order (i outermost, k innermost)

    // The rest shape of the lattice: one already made for an equal lattice while any body still
    // holds it, else a new one. `grid` is indexed [i][j][k] and sized width x height x depth.
    // Allocates; safe to call from any thread (bodies are built at a user's action, never
    // inside a step).
    static std::shared_ptr<const RestShape> Of(int32_t width, int32_t height, int32_t depth, const Vector3& spacing,
                                               const std::vector<std::vector<std::vector<bool>>>& grid);
};

}  // namespace Physics
