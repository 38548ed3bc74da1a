#pragma once
// What follows from a testbed body's definition (lattice size, occupancy, cell spacing, filter
// width) and never changes: the nodes of the hierarchy and how they link, as indices into the
// arrays of each kind, with their masses, shares and rest positions, and every region's members.
// Immutable once made and held through shared_ptr, so every body of one definition (the
// testbed's 25 cows) reads the same copy, and a body given another width points at the shape of
// that width. Bodies keep only their state (positions, sums, matches) in arrays indexed alike.

#include <cstdint>
#include <memory>
#include <vector>

#include "Vector3.h"

namespace Testbed {

using Physics::Vector3;

// Lattice directions of a terminal's neighbours: +x, -x, +y, -y, +z, -z.
constexpr int kDirectionCount = 6;

// Cell (i, j, k) of a node.
struct LatticeIndex {
    int32_t i = 0, j = 0, k = 0;
};

// A body's definition: everything a shape is made from, and what the shapes are found by.
struct LatticeDefinition {
    int32_t width = 0, height = 0, depth = 0;  // cells along x, y, z
    const std::vector<char>* occupancy = nullptr;  // width x height x depth, x outermost
    Vector3 spacing;
    int32_t filterWidth = 1;
};

// One node of the bars, plates and regions: where its children and parents lie in the shape's
// index lists, and what it weighs. A bar sums terminals along y, a plate bars along z, a
// region plates along x, so every node adds at most 2w - 1 children (w = the filter width).
struct NodeShape {
    int32_t firstChild = 0, childCount = 0;    // into the child list of its kind
    int32_t firstParent = 0, parentCount = 0;  // into the parent list of its kind
    double mass = 0.0;                         // the sum of the children's masses
    double inverseMass = 0.0;                  // 1 / mass, or 0 when mass is 0
    double parentShare = 0.0;                  // 1 / parentCount; 0 for a region
    Vector3 restPosition;                      // rest centroid of the terminals below it
    LatticeIndex latticeIndex;
};

struct LatticeShape {
    int32_t width = 0, height = 0, depth = 0;
    std::vector<char> occupancy;
    Vector3 spacing;
    int32_t filterWidth = 1;

    // Terminals, in build order (i outermost, k innermost); every terminal has mass 1.
    std::vector<LatticeIndex> terminalIndices;
    std::vector<Vector3> restPositions;        // cell position relative to the lattice's origin
    std::vector<int32_t> neighbors;            // kDirectionCount per terminal; -1 = none
    std::vector<Vector3> axisRestLengths;      // per axis, summed rest distances to the neighbours on it
    std::vector<double> terminalShares;        // 1 / number of the terminal's bars
    std::vector<int32_t> firstTerminalParent;  // the terminal's bars: terminalParents[first[t] .. first[t + 1])
    std::vector<int32_t> terminalParents;

    // Bars, plates and regions in cell order; regions[n] is centred on terminal n.
    std::vector<NodeShape> bars, plates, regions;
    std::vector<int32_t> barChildren;          // terminals, along y
    std::vector<int32_t> plateChildren;        // bars, along z
    std::vector<int32_t> regionChildren;       // plates, along x
    std::vector<int32_t> barParents;           // plates holding each bar
    std::vector<int32_t> plateParents;         // regions holding each plate
    // Parent lists are in creation order of the parents, so goals gathered from them add up in
    // the order a scatter from the parents would.

    // The terminals of every region's cube, plate by plate, bar by bar.
    std::vector<int32_t> firstMember;          // region r: members[firstMember[r] .. firstMember[r + 1])
    std::vector<int32_t> members;

    // Indices of the plates and of the regions ordered with x innermost: the passes along x
    // walk them in this order, so neighbouring windows share all but one node and each node
    // is loaded once per pass instead of once per plane of the lattice.
    std::vector<int32_t> platesAlongX;
    std::vector<int32_t> regionsAlongX;

    // The node of each kind at each cell, or -1; indexed as the occupancy. The region of a cell
    // has the index of its terminal.
    std::vector<int32_t> cellTerminals, cellBars, cellPlates;

    size_t TerminalCount() const { return restPositions.size(); }
    int64_t CellIndex(int32_t i, int32_t j, int32_t k) const {
        return (static_cast<int64_t>(i) * height + j) * depth + k;
    }
    // The index of the terminal at cell (i, j, k), or -1 for an empty cell or one outside.
    int32_t TerminalAt(int32_t i, int32_t j, int32_t k) const {
        if (i < 0 || j < 0 || k < 0 || i >= width || j >= height || k >= depth) return -1;
        return cellTerminals[CellIndex(i, j, k)];
    }
    bool Defines(const LatticeDefinition& definition) const;

    // The shape of the definition: one already made for an equal definition while any body
    // still holds it, else a new one. Allocates; safe to call from any thread. The caller checks
    // the definition (sizes matching, a width in range).
    static std::shared_ptr<const LatticeShape> Of(const LatticeDefinition& definition);
    // Makes the shape of the definition without looking for one made before.
    static std::shared_ptr<const LatticeShape> Make(const LatticeDefinition& definition);
};

}  // namespace Testbed
