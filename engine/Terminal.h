#pragma once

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
struct Terminal {
    Body* body = nullptr;
    LatticeIndex latticeIndex;
    Region* region = nullptr;                           // this terminal's own region
    Terminal* neighbor[kDirectionCount] = {};           // +x, -x, +y, -y, +z, -z; null = cut or none
    Vector3 axisRestLength;                             // per axis, summed rest lengths of the links
    double mass = 1.0;                                  // 1 / regionCount after a solve
    Vector3 restPosition;                               // relative to the body's origin
    bool surface = false;
    bool broken = false;
    bool hadNeighbor[kDirectionCount] = {};             // links present when the lattice was linked
    Vector3 position;
    Vector3 previousPosition;
    bool hasPreviousPosition = false;
    Vector3 displacement;                               // pending change from forces and collisions
    int32_t regionCount = 0;                            // walk-weighted number of regions holding it
                                                        // (its scratch copy lives in the body)
    Matrix3 deformationGradient;                        // identity until the first solve
    double radius = 0.0;

    // Tests this terminal's +x, +y and +z links against its body's fracture settings and
    // cuts those that fail; true if any was cut. Does nothing when fracture is off.
    bool DoBreakage();
};

}  // namespace Physics
