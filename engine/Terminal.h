#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Matrix3.h"
#include "Vector3.h"

namespace Physics {

struct Body;
struct Region;

// Lattice directions, in the order of a terminal's links (Neighbor, HadNeighbor).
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
// The record holds what a step does not sweep: the lattice cell, flags. The state a step
// sweeps (positions, previous positions, displacements, the gradient), the rest shape and the
// links live in the body's compact arrays at `index`, and are reached through the accessors
// below, so a step streams only the arrays it needs instead of whole records.
struct Terminal {
    Body* body = nullptr;
    LatticeIndex latticeIndex;
    int32_t index = 0;                                  // in the body's arrays (build order)
    uint8_t hadNeighbors = 0;                           // bit per direction: linked when last linked
    bool surface = false;
    bool broken = false;

    // The links, held once in the body's link table. Neighbor gives the terminal linked in
    // that direction (+x, -x, +y, -y, +z, -z), or null when the link is cut or there never was
    // one; Neighbors gives all six. Unlink clears this end of a link only (CutLink in
    // Fracture.h cuts both ends as a fracture test does), SetNeighbor links this end to u (null
    // unlinks); both tell the solve to count its regions afresh.
    Terminal* Neighbor(int direction) const;
    std::array<Terminal*, kDirectionCount> Neighbors() const;
    void Unlink(int direction) const;
    void SetNeighbor(int direction, const Terminal* u) const;
    bool HadNeighbor(int direction) const { return (hadNeighbors >> direction & 1) != 0; }

    // The terminal's entries in its body's arrays (defined in Body.h).
    Vector3& Position() const;
    Vector3& PreviousPosition() const;
    bool& HasPreviousPosition() const;
    Vector3& Displacement() const;                      // pending change from forces and collisions
    Matrix3& DeformationGradient() const;               // identity until the first solve
    const Vector3& RestPosition() const;                // relative to the body's origin
    const Vector3& AxisRestLength() const;              // per axis, summed rest lengths of the links
    int32_t& RegionCount() const;                       // walk-weighted number of regions holding it
    double Mass() const;                                // 1 / RegionCount() after a solve
    Region& OwnRegion() const;                          // the region of this terminal's neighbourhood
    double Radius() const;                              // the body's terminal radius, for collisions

    // Tests this terminal's +x, +y and +z links against its body's fracture settings and
    // cuts those that fail; true if any was cut. Does nothing when fracture is off.
    bool DoBreakage();
};

}  // namespace Physics
