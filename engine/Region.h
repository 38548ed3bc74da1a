#pragma once

#include "Matrix3.h"
#include "Vector3.h"

namespace Physics {

struct Body;
struct Terminal;

// The neighbourhood of one terminal as the shape-matching solver leaves it: the rigid
// transform (rotation, translation) matched to it. Mesh vertices bound to the owner are placed
// at translation + rotation * v. The sums the solve builds the transform from (masses, moments,
// centres, the cached inverse of A_qq) live in the body's compact arrays, not here: a step
// writes these 96 bytes per region and nothing else of it.
struct Region {
    Body* body = nullptr;
    Terminal* owner = nullptr;
    Vector3 translation;
    Matrix3 rotation;
};

}  // namespace Physics
