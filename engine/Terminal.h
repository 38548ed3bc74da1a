#pragma once

#include <cstddef>
#include <cstdint>

#include "Matrix3.h"
#include "Vector3.h"

namespace Physics {

struct Body;
struct Region;

// Lattice directions, in the order of a terminal's neighbor and hadNeighbor arrays.
enum Direction : int {
    kPlusX = 0,
    kMinusX = 1,
    kPlusY = 2,
    kMinusY = 3,
    kPlusZ = 4,
    kMinusZ = 5,
};
constexpr int kDirectionCount = 6;

// Axis (0 x, 1 y, 2 z) of a direction, and the direction pointing back along the same link.
constexpr int AxisOf(int direction) { return direction >> 1; }
constexpr int Opposite(int direction) { return direction ^ 1; }

// Cell of a terminal in its body's lattice.
struct LatticeIndex {
    int32_t i = 0, j = 0, k = 0;
};

// One point mass of a body, at one occupied lattice cell. Terminals live in their body's
// array and never move in memory after the body is built, so pointers to them stay valid.
// The fields are grouped by the step's sweeps over the array, one 64-byte line each where they
// fit: prediction reads and writes the first line only, applying displacements the first two,
// moving to goals the first two, linking the third; the lines after hold what only the
// gradient, fracture and collisions read.
struct alignas(64) Terminal {
    // Line 1: motion and the solve's weight.
    Vector3 position;
    Vector3 previousPosition;
    bool hasPreviousPosition = false;
    bool surface = false;
    bool broken = false;
    int32_t regionCount = 0;                            // walk-weighted number of regions holding it
                                                        // (its scratch copy lives in the body)
    double mass = 1.0;                                  // 1 / regionCount after a solve
    // Line 2: pending change and rest shape.
    Vector3 displacement;                               // pending change from forces and collisions
    Vector3 restPosition;                               // relative to the body's origin
    double radius = 0.0;
    Body* body = nullptr;
    // Line 3: links.
    Terminal* neighbor[kDirectionCount] = {};           // +x, -x, +y, -y, +z, -z; null = cut or none
    Region* region = nullptr;                           // this terminal's own region
    bool hadNeighbor[kDirectionCount] = {};             // links present when the lattice was linked
    // Lines 4 and 5: rest lengths, the lattice cell and the gradient.
    Vector3 axisRestLength;                             // per axis, summed rest lengths of the links
    LatticeIndex latticeIndex;
    Matrix3 deformationGradient;                        // identity until the first solve

    // Tests this terminal's +x, +y and +z links against its body's fracture settings and
    // cuts those that fail; true if any was cut. Does nothing when fracture is off.
    bool DoBreakage();
};
static_assert(sizeof(Terminal) == 5 * 64, "a terminal spans five lines");
static_assert(offsetof(Terminal, displacement) == 64 && offsetof(Terminal, neighbor) == 128 &&
                  offsetof(Terminal, axisRestLength) == 192,
              "each group of fields starts a line of its own");

}  // namespace Physics
