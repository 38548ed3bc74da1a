#pragma once
// A body of the testbed's engine variant: a lattice of unit point masses whose every terminal
// is pulled each step to the average of the goals of the fixed cubic regions holding it.
// Lifecycle: construct, SetDimensions, set terminalSpacing, origin, filterWidth, filterWeights
// and the occupied cells, Build once, then step through World::Update; SetFilterWidth between
// steps gives a built body other regions. What the definition fixes is the body's shape
// (LatticeShape.h), shared by the bodies of one definition; the body holds only its state.

#include <cstdint>
#include <memory>
#include <vector>

#include "LatticeNodes.h"

namespace Testbed {

// Widest filter a body accepts. Every region lists up to (2w - 1)^3 members, 9261 at this
// width, so wider filters would cost member-list memory out of all proportion to the lattices.
constexpr int32_t kMaxFilterWidth = 11;

struct Body {
    int32_t width = 0, height = 0, depth = 0;   // lattice size in cells along x, y, z
    std::vector<char> terminalGrid;             // occupancy, indexed by CellIndex
    Vector3 terminalSpacing = Vector3(10, 10, 10);
    Vector3 origin;                             // world position of cell (0, 0, 0) at build
    int32_t filterWidth = 1;                    // w: regions reach w - 1 cells to each side
    std::vector<double> filterWeights;          // kept with the body; the step never reads them

    // Links, masses, rest shape and member lists of this definition, shared with every body
    // of the same one; set by Build and by SetFilterWidth.
    std::shared_ptr<const LatticeShape> shape;

    // The state of the nodes, node n of a kind being node n of that kind in the shape.
    std::vector<Terminal*> terminalList;        // same order as terminals
    std::vector<Terminal> terminals;            // build order: i outermost, k innermost
    std::vector<Bar> bars;
    std::vector<Plate> plates;
    std::vector<Region> regions;                // regions[n] is centred on terminals[n]

    Body() = default;
    // Terminals and regions point at each other and at the body.
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // Index of cell (i, j, k) in the flat grids: x outermost, z innermost.
    int64_t CellIndex(int32_t i, int32_t j, int32_t k) const {
        return (static_cast<int64_t>(i) * height + j) * depth + k;
    }
    bool Occupied(int32_t i, int32_t j, int32_t k) const { return terminalGrid[CellIndex(i, j, k)] != 0; }
    void SetOccupied(int32_t i, int32_t j, int32_t k, bool occupied) {
        terminalGrid[CellIndex(i, j, k)] = occupied ? 1 : 0;
    }
    // Terminal of cell (i, j, k), or null for an empty cell, one outside the lattice, or a body
    // not built yet.
    Terminal* TerminalAt(int32_t i, int32_t j, int32_t k) const;

    // Stores the lattice size and sizes the occupancy, all empty. Throws
    // Physics::PhysicsException for a negative size or a body already built.
    void SetDimensions(int32_t width, int32_t height, int32_t depth);

    // Takes the shape of the body's definition (made, or found among those other bodies hold),
    // places the terminals at rest at origin and runs UpdateRegions once. Throws
    // Physics::PhysicsException for a filterWidth outside 1..kMaxFilterWidth, an occupancy not
    // sized by SetDimensions, or a second call.
    void Build();

    // Gives the body regions of width w between two steps: the body takes the shape of that
    // width and fresh bar, plate and region state, while terminals and regions stay at their
    // addresses and the terminals keep their motion (positions, previous positions,
    // displacements, gradients), so the body goes on from where it is. Ends with
    // UpdateRegions. Allocates; the steps after it do not. A width outside 1..kMaxFilterWidth
    // throws Physics::PhysicsException and changes nothing; the current width changes nothing
    // either. Before Build it only sets filterWidth.
    void SetFilterWidth(int32_t w);

    // The sum pass, bottom-up: bar, plate and region sums of positions and gradients; every
    // region's centroid, rotation and translation.
    void UpdateRegions();

    // Gradients, UpdateRegions, the goal distribution, then the displacements applied: every
    // terminal ends on the average of its regions' goals.
    void ShapeMatch();

    // Position-Verlet prediction of every terminal.
    void Predict();
    // Adds every pending displacement to its position and clears it.
    void ApplyDisplacements();

    bool dimensionsSet = false;
    bool built = false;

private:
    // Throws Physics::PhysicsException for a width outside 1..kMaxFilterWidth.
    static void CheckFilterWidth(int32_t w);
    // The shape of this body's definition at width w.
    std::shared_ptr<const LatticeShape> ShapeAt(int32_t w) const;
    // Bar, plate and region state for the current shape: sums cleared, regions unmatched.
    void ResetNodeState();
};

inline int32_t Terminal::Index() const { return static_cast<int32_t>(this - body->terminals.data()); }
inline const Vector3& Terminal::RestPosition() const { return body->shape->restPositions[Index()]; }
inline const LatticeIndex& Terminal::Cell() const { return body->shape->terminalIndices[Index()]; }
inline Region& Terminal::OwnRegion() const { return body->regions[Index()]; }
inline Terminal* Terminal::Neighbor(int dir) const {
    const int32_t u = body->shape->neighbors[kDirectionCount * Index() + dir];
    return u >= 0 ? &body->terminals[u] : nullptr;
}

inline int32_t Region::Index() const { return static_cast<int32_t>(this - body->regions.data()); }
inline const Vector3& Region::RestPosition() const { return body->shape->regions[Index()].restPosition; }
inline const int32_t* Region::Members() const {
    return body->shape->members.data() + body->shape->firstMember[Index()];
}
inline int32_t Region::MemberCount() const {
    const int32_t n = Index();
    return body->shape->firstMember[n + 1] - body->shape->firstMember[n];
}

}  // namespace Testbed
