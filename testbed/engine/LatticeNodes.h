#pragma once
// The nodes of a testbed body's lattice. Region sums are built hierarchically over fixed
// windows of cells: a bar sums terminals along y, a plate sums bars along z, a region sums
// plates along x, so every node adds at most 2w - 1 children (w = the body's filterWidth).
// All nodes and links live in arrays of their body that are sized once by Body::Build.

#include <cstdint>

#include "Matrix3.h"
#include "Vector3.h"

namespace Testbed {

using Physics::Matrix3;
using Physics::Vector3;

struct Body;
struct LatticeNode;

// Lattice directions of a terminal's neighbours: +x, -x, +y, -y, +z, -z.
constexpr int kDirectionCount = 6;

// Cell (i, j, k) of a node.
struct LatticeIndex {
    int32_t i = 0, j = 0, k = 0;
};

struct Region;

// One containment: child is one level below parent (terminal < bar < plate < region).
struct Link {
    LatticeNode* child = nullptr;
    LatticeNode* parent = nullptr;
};

// What every node of the hierarchy has. The link arrays point into the body's link storage.
struct LatticeNode {
    Link** parents = nullptr;      // links to the nodes one level up holding this one
    int32_t parentCount = 0;
    Link* children = nullptr;      // links to the nodes one level down this one holds
    int32_t childCount = 0;
    double mass = 0.0;             // 1 for a terminal, else the sum of the children's masses
    double inverseMass = 0.0;      // 1 / mass, or 0 when mass is 0
    double parentShare = 0.0;      // 1 / parentCount
    LatticeIndex latticeIndex;
    Vector3 restPosition;          // terminal: cell position relative to origin; else rest centroid
};

// One point mass at an occupied cell.
struct Terminal : LatticeNode {
    Body* body = nullptr;
    Terminal* neighbor[kDirectionCount] = {};  // +x, -x, +y, -y, +z, -z; null = none
    Vector3 axisRestLength;        // per axis, summed rest distances to the neighbours on it
    Vector3 position;
    Vector3 previousPosition;
    bool hasPreviousPosition = false;
    Vector3 displacement;          // pending change from forces; zero between steps
    Matrix3 deformationGradient;   // identity until the first step
    Region* region = nullptr;      // the region centred on this terminal

    // The same accessors as the main engine's terminal, so that code written once for both
    // engines' bodies (the forces, the views) reaches either the same way.
    Vector3& Position() { return position; }
    const Vector3& Position() const { return position; }
    Vector3& PreviousPosition() { return previousPosition; }
    bool& HasPreviousPosition() { return hasPreviousPosition; }
    Vector3& Displacement() { return displacement; }
    const Vector3& Displacement() const { return displacement; }
    const Vector3& RestPosition() const { return restPosition; }
    const Matrix3& DeformationGradient() const { return deformationGradient; }
};

// Bars (terminals along y) and plates (bars along z): sums going up, goals coming down.
// The goal coming down is the average of the parents' affine maps, so a rest point q goes to
// rotationSum q + translation; averaging the maps rather than goal points lets every level
// pass the same twelve numbers down whatever the rest position of the node below.
struct SumNode : LatticeNode {
    Vector3 positionSum;
    Matrix3 gradientSum = Matrix3::Zero();
    Vector3 translation;            // averaged goal translation of the parents
    Matrix3 rotationSum = Matrix3::Zero();  // averaged rotation of the parents
};
struct Bar : SumNode {};
struct Plate : SumNode {};

// The cube of cells of half-width w - 1 around one terminal, matched rigidly every step.
struct Region : LatticeNode {
    Body* body = nullptr;
    Terminal* centre = nullptr;
    Terminal** members = nullptr;  // the terminals of the cube, plate by plate, bar by bar
    int32_t memberCount = 0;
    Vector3 positionSum;
    Matrix3 gradientSum = Matrix3::Zero();
    Vector3 centroid;               // c: current mean position of the members
    Matrix3 rotation;               // R: identity when built
    Vector3 translation;            // c - R restPosition: the goal of rest point q is R q + translation
};

}  // namespace Testbed
