#pragma once
// A body of the testbed's engine variant: a lattice of unit point masses whose every terminal
// is pulled each step to the average of the goals of the fixed cubic regions holding it.
// Lifecycle: construct, SetDimensions, set terminalSpacing, origin, filterWidth, filterWeights
// and the occupied cells, Build once, then step through World::Update; SetFilterWidth between
// steps gives a built body other regions.

#include <cstdint>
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

    std::vector<Terminal*> terminalList;        // same order as terminals
    std::vector<Terminal> terminals;            // build order: i outermost, k innermost
    std::vector<Bar> bars;
    std::vector<Plate> plates;
    std::vector<Region> regions;                // regions[n] is centred on terminals[n]
    // The node of each kind at each cell, or null; indexed by CellIndex.
    std::vector<Terminal*> latticeTerminals;
    std::vector<Bar*> latticeBars;
    std::vector<Plate*> latticePlates;
    std::vector<Region*> latticeRegions;

    // Storage behind the nodes' link arrays and the regions' member lists, sized exactly by
    // Build: child links of all bars, then all plates, then all regions; the parent-link
    // pointers of all terminals, bars and plates; the members of all regions.
    std::vector<Link> linkStorage;
    std::vector<Link*> parentLinkStorage;
    std::vector<Terminal*> memberStorage;
    // Indices of the plates and of the regions ordered with x innermost: the passes along x
    // walk them in this order, so neighbouring windows share all but one node and each node
    // is loaded once per pass instead of once per plane of the lattice.
    std::vector<int32_t> platesAlongX;
    std::vector<int32_t> regionsAlongX;

    Body() = default;
    // Nodes, links and lattices point at each other and at the body.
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
    // Terminal of cell (i, j, k), or null for an empty cell or one outside the lattice.
    Terminal* TerminalAt(int32_t i, int32_t j, int32_t k) const;

    // Stores the lattice size and sizes the occupancy and the four node grids, all empty.
    // Throws Physics::PhysicsException for a negative size or a body already built.
    void SetDimensions(int32_t width, int32_t height, int32_t depth);

    // Creates terminals, bars, plates, regions and their links from the occupancy, then runs
    // UpdateRegions once. Throws Physics::PhysicsException for a filterWidth outside
    // 1..kMaxFilterWidth, grids not sized by SetDimensions, or a second call.
    void Build();

    // Gives the body regions of width w between two steps: bars, plates, links, member lists and
    // the orders along x are made anew, while terminals and regions stay at their addresses with
    // their motion (positions, previous positions, displacements, gradients), so the body goes
    // on from where it is. Ends with UpdateRegions. Allocates; the steps after it do not. A
    // width outside 1..kMaxFilterWidth throws Physics::PhysicsException and changes nothing; the
    // current width changes nothing either. Before Build it only sets filterWidth.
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
    // Terminals and regions from the occupancy: positions at rest, neighbours, rest lengths.
    void CreateTerminals();
    // Bars, plates and every link and member list of the current filterWidth, over terminals
    // and regions that have none.
    void LinkNodes();
};

}  // namespace Testbed
