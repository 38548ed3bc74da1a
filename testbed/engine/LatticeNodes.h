#pragma once
// The state a testbed body keeps of each node of its lattice: terminals move, bars and plates
// carry sums up and goals down, regions hold their match. Everything that follows from the
// body's definition alone (links, masses, shares, rest positions, member lists) is the body's
// LatticeShape, shared with every body of the same definition; node n of a kind here is node n
// of that kind there.

#include <cstdint>

#include "LatticeShape.h"
#include "Matrix3.h"
#include "Vector3.h"

namespace Testbed {

using Physics::Matrix3;
using Physics::Vector3;

struct Body;
struct Region;

// One point mass at an occupied cell.
struct Terminal {
    Vector3 position;
    Vector3 previousPosition;
    bool hasPreviousPosition = false;
    Vector3 displacement;          // pending change from forces; zero between steps
    Matrix3 deformationGradient;   // identity until the first step
    Body* body = nullptr;

    // The same accessors as the main engine's terminal, so that code written once for both
    // engines' bodies (the forces, the views) reaches either the same way.
    Vector3& Position() { return position; }
    const Vector3& Position() const { return position; }
    Vector3& PreviousPosition() { return previousPosition; }
    bool& HasPreviousPosition() { return hasPreviousPosition; }
    Vector3& Displacement() { return displacement; }
    const Vector3& Displacement() const { return displacement; }
    const Matrix3& DeformationGradient() const { return deformationGradient; }
    // From the body's shape (defined with Body).
    inline int32_t Index() const;
    inline const Vector3& RestPosition() const;
    inline const LatticeIndex& Cell() const;
    // The region centred on this terminal: its body's regions[Index()].
    inline Region& OwnRegion() const;
    // The neighbour in direction dir (+x, -x, +y, -y, +z, -z), or null.
    inline Terminal* Neighbor(int dir) const;
};

// Bars (terminals along y) and plates (bars along z): sums going up, goals coming down.
// The goal coming down is the average of the parents' affine maps, so a rest point q goes to
// rotationSum q + translation; averaging the maps rather than goal points lets every level
// pass the same twelve numbers down whatever the rest position of the node below.
struct SumNode {
    Vector3 positionSum;
    Matrix3 gradientSum = Matrix3::Zero();
    Vector3 translation;            // averaged goal translation of the parents
    Matrix3 rotationSum = Matrix3::Zero();  // averaged rotation of the parents
};
struct Bar : SumNode {};
struct Plate : SumNode {};

// The cube of cells of half-width w - 1 around one terminal, matched rigidly every step.
struct Region {
    Body* body = nullptr;            // regions[n] of the body is centred on its terminals[n]
    Vector3 positionSum;
    Matrix3 gradientSum = Matrix3::Zero();
    Vector3 centroid;               // c: current mean position of the members
    Matrix3 rotation;               // R: identity when built
    Vector3 translation;            // c - R restPosition: the goal of rest point q is R q + translation

    // From the body's shape (defined with Body).
    inline int32_t Index() const;
    inline const Vector3& RestPosition() const;
    // The indices of the terminals of the cube in the body's terminals; MemberCount of them.
    inline const int32_t* Members() const;
    inline int32_t MemberCount() const;
};

}  // namespace Testbed
