#include "Body.h"

#include "Parallel.h"
#include "PhysicsException.h"
#include "TerminalMotion.h"

namespace Physics {

void CheckNeighborhoodWidth(int32_t width) {
    if (width < 0 || width > kMaxNeighborhoodWidth)
        throw PhysicsException(
            "neighborhoodWidth %d is outside 0..%d: region counts (7 to that power) would "
            "overflow",
            width, kMaxNeighborhoodWidth);
}

void Body::SetDimensions(int32_t w, int32_t h, int32_t d) {
    if (w < 0 || h < 0 || d < 0)
        throw PhysicsException("Lattice size %d x %d x %d has a negative dimension", w, h, d);
    width = w;
    height = h;
    depth = d;
    terminalGrid.assign(w, std::vector<std::vector<bool>>(h, std::vector<bool>(d, false)));
    latticeCells.width = w;
    latticeCells.height = h;
    latticeCells.depth = d;
    latticeCells.terminal.assign(static_cast<size_t>(w) * h * d, -1);
}

namespace {

// True when the occupancy grid and the cells are exactly width x height x depth, so the build
// loops stay in bounds.
bool GridsMatchSize(const Body& b) {
    if (b.latticeCells.width != b.width || b.latticeCells.height != b.height || b.latticeCells.depth != b.depth)
        return false;
    if (static_cast<int32_t>(b.terminalGrid.size()) != b.width) return false;
    for (int32_t i = 0; i < b.width; ++i) {
        if (static_cast<int32_t>(b.terminalGrid[i].size()) != b.height) return false;
        for (int32_t j = 0; j < b.height; ++j)
            if (static_cast<int32_t>(b.terminalGrid[i][j].size()) != b.depth) return false;
    }
    return true;
}

}  // namespace

void Body::Build() {
    if (built) throw PhysicsException("Body::Build called twice on one body");
    CheckNeighborhoodWidth(neighborhoodWidth);
    if (width < 0 || height < 0 || depth < 0 || !GridsMatchSize(*this))
        throw PhysicsException("Lattice grids do not match the size %d x %d x %d; call SetDimensions",
                               width, height, depth);
    built = true;

    fracturing = restLengthMultMin != 0.0 || restLengthMultMax != 0.0 || angleDifMax != 0.0;

    size_t count = 0;
    for (int32_t i = 0; i < width; ++i)
        for (int32_t j = 0; j < height; ++j)
            for (int32_t k = 0; k < depth; ++k)
                if (terminalGrid[i][j][k]) ++count;
    // Sized once: terminals and regions never move after this, so pointers to them stay valid.
    terminals.assign(count, Terminal());
    regions.assign(count, Region());
    positions.assign(count, Vector3());
    previousPositions.assign(count, Vector3());
    hasPreviousPositions.assign(count, false);
    displacements.assign(count, Vector3());
    deformationGradients.assign(count, Matrix3());
    regionCounts.assign(count, 0);
    restShape = RestShape::Of(width, height, depth, terminalSpacing, terminalGrid);
    restPositions = restShape->positions.data();
    axisRestLengths.assign(count, Vector3());

    // Spacings of 10 or more: terminals of half a cell just touch. Finer lattices get a
    // whole cell of radius, so neighbours overlap and surface pairs must not fight.
    double m = terminalSpacing.x;
    if (terminalSpacing.y < m) m = terminalSpacing.y;
    if (terminalSpacing.z < m) m = terminalSpacing.z;
    terminalRadius = m;
    if (m >= 10.0)
        terminalRadius = 0.5 * m;
    else
        surfaceCollisions = false;

    size_t n = 0;
    for (int32_t i = 0; i < width; ++i)
        for (int32_t j = 0; j < height; ++j)
            for (int32_t k = 0; k < depth; ++k) {
                if (!terminalGrid[i][j][k]) continue;
                Terminal& t = terminals[n];
                ++n;
                latticeCells.terminal[(static_cast<size_t>(i) * height + j) * depth + k] = static_cast<int32_t>(n - 1);
                t.index = static_cast<int32_t>(n - 1);
                t.latticeIndex = LatticeIndex{i, j, k};
                positions[n - 1] = restPositions[n - 1] + origin;
                t.body = this;
            }

    links.assign(count * kDirectionCount, static_cast<int32_t>(count));
    for (Terminal& t : terminals) {
        LinkTerminal(&t);
        t.surface = false;
        for (Terminal* u : t.Neighbors())
            if (!u) t.surface = true;
    }

    // The solver's and the fracture pass's arrays, so a step never allocates.
    scratch.inverseCounts.assign(count, 0.0);
    SizeSolverRows();

    // One solve fills the regions (masses, sums, cached inverses, rotations) for the rest
    // shape; the positions it produces carry rounding noise and are reset.
    ShapeMatch();
    for (size_t a = 0; a < count; ++a) positions[a] = restPositions[a] + origin;
}

void Body::SizeSolverRows() {
    // The summation buffers hold a row per terminal plus the zero row that missing links
    // point at, as wide as the mode's region row (the goal rows are narrower still).
    const size_t count = terminals.size();
    const size_t width = fullShapeMatching ? SolverScratch::kFullRow : SolverScratch::kAveragedRow;
    scratch.sumsA.assign((count + 1) * width, 0.0);
    scratch.sumsB.assign((count + 1) * width, 0.0);
    scratch.sumsA.shrink_to_fit();
    scratch.sumsB.shrink_to_fit();
    // The least-squares cache starts empty (mass 0: never computed), and an averaged body
    // holds none.
    scratch.cachedMass.assign(fullShapeMatching ? count : 0, 0.0);
    scratch.aqqInverse.assign(fullShapeMatching ? count : 0, Matrix3());
    scratch.cachedMass.shrink_to_fit();
    scratch.aqqInverse.shrink_to_fit();
    scratch.restSums.assign(fullShapeMatching ? 0 : count * SolverScratch::kRestRow, 0.0);
    scratch.restSums.shrink_to_fit();
    scratch.fullRows = fullShapeMatching;
    // The averaged solve's rest rows are summed with the counts: the next solve counts afresh.
    scratch.countedWidth = -1;
}

void Body::SetFullShapeMatching(bool full) {
    fullShapeMatching = full;
    if (built && scratch.fullRows != full) SizeSolverRows();
}

void Body::LinkTerminal(Terminal* t) {
    Vector3& axisRestLength = axisRestLengths[t->index];
    const Vector3& restPosition = restPositions[t->index];
    axisRestLength = Vector3();
    t->hadNeighbors = 0;
    t->broken = false;
    static const int32_t kStep[kDirectionCount][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                                      {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (int dir = 0; dir < kDirectionCount; ++dir) {
        Terminal* u = TerminalAt(t->latticeIndex.i + kStep[dir][0], t->latticeIndex.j + kStep[dir][1],
                                 t->latticeIndex.k + kStep[dir][2]);
        if (!u) continue;
        t->SetNeighbor(dir, u);
        axisRestLength[AxisOf(dir)] += (restPositions[u->index] - restPosition).Length();
        t->hadNeighbors |= static_cast<uint8_t>(1 << dir);
    }
}

Terminal* Body::TerminalAt(int32_t i, int32_t j, int32_t k) const {
    const LatticeCells& c = latticeCells;
    if (i < 0 || j < 0 || k < 0 || i >= c.width || j >= c.height || k >= c.depth) return nullptr;
    const int32_t n = c.terminal[(static_cast<size_t>(i) * c.height + j) * c.depth + k];
    // Callers change the terminal they look up (cut its links, push it), a const body too.
    return n < 0 ? nullptr : const_cast<Terminal*>(&terminals[n]);
}

void Body::Predict() {
    Vector3* x = positions.data();
    Vector3* previous = previousPositions.data();
    bool* has = hasPreviousPositions.data();
    ForRanges(terminals.size(), kTerminalGrain, [=](size_t begin, size_t end) {
        for (size_t a = begin; a < end; ++a) PredictPosition(x[a], previous[a], has[a]);
    });
}

void Body::ApplyDisplacements() {
    Vector3* x = positions.data();
    Vector3* d = displacements.data();
    ForRanges(terminals.size(), kTerminalGrain, [=](size_t begin, size_t end) {
        for (size_t a = begin; a < end; ++a) ApplyDisplacement(x[a], d[a]);
    });
}

}  // namespace Physics
