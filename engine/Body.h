#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "LineArray.h"
#include "Matrix3.h"
#include "Region.h"
#include "RestShape.h"
#include "Terminal.h"
#include "TerminalPointers.h"
#include "Vector3.h"

namespace Physics {

class World;

// Largest neighborhoodWidth: a fully linked terminal's region count is 7 to that power,
// which must fit a 32-bit signed integer (7^11 = 1,977,326,743).
constexpr int32_t kMaxNeighborhoodWidth = 11;

// Throws PhysicsException unless 0 <= width <= kMaxNeighborhoodWidth.
void CheckNeighborhoodWidth(int32_t width);

// One deformable object: a regular lattice of cells, each occupied cell holding a terminal
// linked to its face neighbours, and one region per terminal for the shape-matching solve.
// Lifecycle: construct, SetDimensions, fill the blueprint fields, Build, World::AddBody.
struct Body {
    World* world = nullptr;
    bool fullShapeMatching = false;   // least-squares regions instead of the averaged gradient;
                                      // after Build, change it with SetFullShapeMatching
    bool fracturing = false;
    int32_t width = 0, height = 0, depth = 0;
    int32_t neighborhoodWidth = 0;    // summation passes = region half-width, 0..11 (Build and
                                      // every solve throw for other values)
    std::vector<std::vector<std::vector<bool>>> terminalGrid;  // [i][j][k] occupancy
    Vector3 terminalSpacing = Vector3(10, 10, 10);
    double terminalRadius = 0.0;      // of every terminal, for collisions; Build sets it from the spacing
    Vector3 origin;                   // world position of cell (0, 0, 0)
    double restLengthMultMin = 0.0;
    double restLengthMultMax = 0.0;
    double angleDifMax = 0.0;
    bool collisionsEnabled = false;
    int32_t selfCollisionSkipDistance = 5;
    bool surfaceCollisions = true;
    std::vector<Terminal> terminals;  // build order: i outermost, k innermost; never resized after Build
    // The terminal of each lattice cell: its index in `terminals`, -1 for an empty cell; i
    // outermost, k innermost, over the size SetDimensions gave (TerminalAt reads it).
    struct LatticeCells {
        int32_t width = 0, height = 0, depth = 0;
        std::vector<int32_t> terminal;
    };
    LatticeCells latticeCells;
    TerminalPointers terminalList{terminals};  // the same terminals, as pointers in build order
    std::vector<Region> regions;          // regions[n] belongs to terminals[n]
    // The links, 6 per terminal in build order (+x, -x, +y, -y, +z, -z): the index of the
    // neighbour that way, or the terminal count for none (cut, or never linked). The summation
    // passes walk it as it is, a missing link reading the zero row at that index. Change it
    // only through the terminals (Unlink, SetNeighbor, CutLink, LinkTerminal), which tell the
    // solve that its region counts are stale.
    std::vector<int32_t> links;

    // ---- The state a step sweeps, one entry per terminal in build order, each array starting
    // a cache line; Build sizes them and nothing resizes them. Forces, renderers and tests reach
    // them through the accessors below or a terminal's (t->Position(), ...).
    LineArray<Vector3> positions;
    LineArray<Vector3> previousPositions;
    LineArray<bool> hasPreviousPositions;   // false until the first prediction: no velocity yet
    LineArray<Vector3> displacements;       // pending change from forces and collisions
    LineArray<Matrix3> deformationGradients;
    LineArray<int32_t> regionCounts;        // walk-weighted number of regions holding each terminal,
                                            // counted when the links or the width change
    // The rest shape the solve reads every step: rest positions relative to the origin, held
    // once for every body built from the same lattice (restPositions points into restShape),
    // and per axis the summed rest lengths of a terminal's links (rebuilt by LinkTerminal).
    std::shared_ptr<const RestShape> restShape;
    const Vector3* restPositions = nullptr;
    LineArray<Vector3> axisRestLengths;

    Vector3& Position(size_t n) { return positions[n]; }
    const Vector3& Position(size_t n) const { return positions[n]; }
    Vector3& PreviousPosition(size_t n) { return previousPositions[n]; }
    Vector3& Displacement(size_t n) { return displacements[n]; }
    void AddDisplacement(size_t n, const Vector3& v) { displacements[n] += v; }
    const Vector3& RestPosition(size_t n) const { return restPositions[n]; }

    Body() = default;
    // Terminals point at the body, and the terminal list views its terminal array.
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // Stores the lattice size and sizes both grids to it, every cell empty.
    // Throws PhysicsException for a negative size.
    void SetDimensions(int32_t width, int32_t height, int32_t depth);

    // Creates terminals, regions and links from the blueprint fields and runs one solve.
    // Throws PhysicsException for a neighborhoodWidth outside 0..11, for grids whose size
    // disagrees with width x height x depth, and when called a second time.
    void Build();

    // (Re)links one terminal to its occupied face neighbours, rebuilding axisRestLength and
    // its HadNeighbor bits and clearing broken; links to empty or outside cells are left as
    // they are.
    void LinkTerminal(Terminal* terminal);

    // Terminal of cell (i, j, k), or null for an empty cell or a cell outside the lattice.
    Terminal* TerminalAt(int32_t i, int32_t j, int32_t k) const;

    // Position Verlet without damping: x' = x + (x - x_previous), then previous = x.
    void Predict();
    // Adds every pending displacement to its position and clears it.
    void ApplyDisplacements();
    // Moves every terminal to the weighted average of the goals of the regions holding it.
    // Does nothing before Build; throws PhysicsException, before touching anything, when
    // neighborhoodWidth has been set outside 0..11 since.
    void ShapeMatch();
    // Tests every terminal's links against the fracture settings and cuts those that fail.
    void Fracture();

    // Chooses the least-squares (true) or the averaged solve. On a built body it sizes the
    // solver's row buffers for that mode at once, so the next step allocates nothing; a body
    // whose fullShapeMatching was set directly after Build gets them sized by its next solve.
    void SetFullShapeMatching(bool full);

    // ---- Hot data of the solve, the fracture pass and the collision pass: compact arrays
    // indexed like `terminals`, apart from the records so a step streams only what it needs.
    // Build sizes them, the row buffers for the solver mode in use (SetFullShapeMatching
    // resizes those), so a step never allocates; forces and renderers have no use for them.
    struct SolverScratch {
        static constexpr int kAveragedRow = 12;  // doubles in an averaged region's motion row
        static constexpr int kRestRow = 4;       // doubles in an averaged region's rest row
        static constexpr int kFullRow = 34;      // doubles in a least-squares region row
        bool fullRows = false;             // whether sumsA, sumsB hold least-squares rows
        std::vector<double> inverseCounts; // 1 / region count, per terminal
        int32_t countedWidth = -1;         // width the counts are for; -1 = to be counted (none
                                           // yet, or a link changed since)
        // Per terminal rows of summed quantities (+1 zero row). Each solve seeds them afresh,
        // so between solves they are free: the fracture pass keeps its unit columns in sumsA.
        std::vector<double> sumsA, sumsB;
        // Least squares only (empty when averaged), per region: the mass aqqInverse was
        // computed for (0 = never) and the cached inverse of A_qq.
        std::vector<double> cachedMass;
        std::vector<Matrix3> aqqInverse;
        // Averaged only (empty for least squares), per region: its mass and sum of m q, which
        // change only with the links and the width, summed when the counts are.
        std::vector<double> restSums;
    };
    SolverScratch scratch;
    // Sizes the row buffers and the least-squares cache for fullShapeMatching (the cache
    // starts afresh).
    void SizeSolverRows();
    bool built = false;
    int32_t collisionPass = -1;   // grid stamp of the last collision pass that could push this body
    int32_t collisionOrder = 0;   // rank among the colliding bodies during that pass
    int32_t updateStamp = -1;     // the world's count of the last step that took this body
};

inline Vector3& Terminal::Position() const { return body->positions[index]; }
inline Vector3& Terminal::PreviousPosition() const { return body->previousPositions[index]; }
inline bool& Terminal::HasPreviousPosition() const { return body->hasPreviousPositions[index]; }
inline Vector3& Terminal::Displacement() const { return body->displacements[index]; }
inline Matrix3& Terminal::DeformationGradient() const { return body->deformationGradients[index]; }
inline const Vector3& Terminal::RestPosition() const { return body->restPositions[index]; }
inline const Vector3& Terminal::AxisRestLength() const { return body->axisRestLengths[index]; }
inline double Terminal::Mass() const { return body->scratch.inverseCounts[index]; }
inline int32_t& Terminal::RegionCount() const { return body->regionCounts[index]; }
inline Region& Terminal::OwnRegion() const { return body->regions[index]; }
inline double Terminal::Radius() const { return body->terminalRadius; }
inline Terminal* Terminal::Neighbor(int direction) const {
    const size_t link = static_cast<size_t>(body->links[kDirectionCount * index + direction]);
    return link < body->terminals.size() ? &body->terminals[link] : nullptr;
}
inline std::array<Terminal*, kDirectionCount> Terminal::Neighbors() const {
    std::array<Terminal*, kDirectionCount> all;
    for (int direction = 0; direction < kDirectionCount; ++direction) all[direction] = Neighbor(direction);
    return all;
}
inline void Terminal::SetNeighbor(int direction, const Terminal* u) const {
    body->links[kDirectionCount * index + direction] = u ? u->index : static_cast<int32_t>(body->terminals.size());
    body->scratch.countedWidth = -1;
}
inline void Terminal::Unlink(int direction) const { SetNeighbor(direction, nullptr); }

}  // namespace Physics
