#pragma once

#include "Matrix3.h"
#include "Vector3.h"

namespace Physics {

struct Body;
struct Terminal;

// The neighbourhood of one terminal as the shape-matching solver sees it: its summed
// masses and moments, and the rigid transform (rotation, translation) matched to it.
// Mesh vertices bound to the owner are placed at translation + rotation * v.
struct Region {
    Body* body = nullptr;
    Terminal* owner = nullptr;
    double cachedMass = 0.0;        // region mass aqqInverse was computed for; 0 = never
    double mass = 0.0;              // M
    Vector3 massPositionSum;        // sum of m x
    Vector3 massRestSum;            // sum of m q
    Matrix3 massGradientSum;        // sum of m F
    Matrix3 restOuterSum;           // sum of m q q-transposed (least-squares mode)
    Matrix3 mixedOuterSum;          // sum of m q x-transposed (least-squares mode)
    Vector3 centre;                 // c
    Vector3 restCentre;             // c0
    Matrix3 apqTransposed;          // sum of m (q - c0)(x - c)-transposed
    Matrix3 aqqInverse;             // inverse of sum of m (q - c0)(q - c0)-transposed, cached
    Vector3 translation;
    Matrix3 rotation;
    Vector3 translationSum;         // translation summed over the regions holding the owner
    Matrix3 rotationSum;            // rotation summed over the regions holding the owner
};

}  // namespace Physics
