#pragma once

#include "Matrix3.h"
#include "Vector3.h"

namespace Physics {

// The neighbourhood of one terminal as the shape-matching solver leaves it: the rigid
// transform (rotation, translation) matched to it. A body's regions[n] belongs to its
// terminals[n]; mesh vertices bound to that terminal are placed at translation + rotation * v.
// The sums the solve builds the transform from (masses, moments, centres, the cached inverse
// of A_qq) live in the body's compact arrays, not here: a region is these 96 bytes, which a
// step writes and renderers read.
struct Region {
    Vector3 translation;
    Matrix3 rotation;
};

}  // namespace Physics
