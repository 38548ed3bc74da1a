/*
 * Builds the benchmark bodies, either as a full cube or from a triangle mesh cut into lattice
 * cells. For a mesh, the OFF file is read into vertices and indices, scaled and moved to the
 * origin, then turned into an occupancy grid by casting lines along x. That grid is independent of
 * the engine, so the same cells can fill a Physics body or a Testbed body. In both cases
 * dimensions come first, then occupancy and settings, and Build last. A mesh that cannot be read
 * gives a null body, which callers must check before they jiggle or step it.
 */
#include "BenchLattices.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <vector>

namespace Bench {

namespace {

// Last step for a Physics body: callers size and fill the grid first, because this ends in Build.
// Without fractureAndCollisions the limits and the collision flag keep the body's own defaults.
void Finish(Physics::Body& body, const LatticeOptions& options) {
    body.neighborhoodWidth = options.neighborhoodWidth;
    body.fullShapeMatching = options.fullShapeMatching;
    if (options.fractureAndCollisions) {
        // Limits wide enough that nothing breaks, so every step tests every link in full.
        body.restLengthMultMin = 0.2;
        body.restLengthMultMax = 5.0;
        body.angleDifMax = 5.9;
        body.collisionsEnabled = true;
    }
    body.Build();
}

struct Mesh {
    std::vector<Physics::Vector3> vertices;
    std::vector<int> triangles;  // three indices each
};

// Expects the counts straight after the magic word and only triangular faces. A false return can
// leave the mesh partly filled, so the caller must drop it.
bool ReadOff(const std::string& path, Mesh& mesh) {
    std::ifstream in(path);
    std::string magic;
    if (!(in >> magic) || magic != "OFF") return false;
    size_t nv = 0, nf = 0, ne = 0;
    // The edge count is not used, but it has to be consumed so that the next number read is the
    // first vertex coordinate.
    if (!(in >> nv >> nf >> ne)) return false;
    mesh.vertices.resize(nv);
    for (auto& v : mesh.vertices)
        if (!(in >> v.x >> v.y >> v.z)) return false;
    for (size_t f = 0; f < nf; ++f) {
        int count = 0, a = 0, b = 0, c = 0;
        if (!(in >> count >> a >> b >> c) || count != 3) return false;
        mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
    }
    return true;
}

// x coordinates where the line (y, z) = (y0, z0) crosses the triangle, either face.
bool CrossingX(const Physics::Vector3& a, const Physics::Vector3& b, const Physics::Vector3& c, double y0,
               double z0, double& x) {
    // Barycentric coordinates of (y0, z0) in the triangle's projection on the y-z plane.
    const double d = (b.y - a.y) * (c.z - a.z) - (c.y - a.y) * (b.z - a.z);
    // d is twice the signed area of the projection; zero means the triangle is edge-on to the x
    // axis and has no single crossing. Its sign cancels in u and v, so winding does not matter.
    // For a = (0,0,0), b = (2,4,0), c = (4,0,4) and the line (1,1), d = 16, u = v = 0.25 and x =
    // 1.5.
    if (d == 0.0) return false;
    const double u = ((y0 - a.y) * (c.z - a.z) - (c.y - a.y) * (z0 - a.z)) / d;
    const double v = ((b.y - a.y) * (z0 - a.z) - (y0 - a.y) * (b.z - a.z)) / d;
    if (u < 0 || v < 0 || u + v > 1) return false;
    x = a.x + u * (b.x - a.x) + v * (c.x - a.x);
    return true;
}

}  // namespace

std::unique_ptr<Physics::Body> MakeCube(int size, const LatticeOptions& options) {
    auto body = std::make_unique<Physics::Body>();
    body->SetDimensions(size, size, size);
    // SetDimensions must come first, since these loops only visit rows that already exist.
    for (auto& plane : body->terminalGrid)
        for (auto& row : plane) std::fill(row.begin(), row.end(), true);
    Finish(*body, options);
    return body;
}

namespace {

// Occupancy of a model's lattice: every cell whose centre lies inside the mesh or that holds
// a mesh vertex, with the mesh's lower bound at the origin.
struct ModelCells {
    int dims[3] = {0, 0, 0};
    std::vector<char> occupied;  // x outermost, z innermost
    // Uses the same index formula as the writer in ReadModelCells; the two must change together.
    // With dims 3, 4, 5, cell (1,2,3) is entry (1*4+2)*5+3 = 33. Indices are not checked.
    bool At(int i, int j, int k) const {
        return occupied[(static_cast<size_t>(i) * dims[1] + j) * dims[2] + k] != 0;
    }
};

// Which extent of the mesh is scaled to the requested size.
enum class Fit { kHeight, kLongestSide };

bool ReadModelCells(const std::string& offPath, Fit fit, double size, double spacing, ModelCells& cells) {
    Mesh mesh;
    if (!ReadOff(offPath, mesh) || mesh.vertices.empty()) return false;
    Physics::Vector3 lo = mesh.vertices[0], hi = lo;
    for (const auto& v : mesh.vertices)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], v[a]);
            hi[a] = std::max(hi[a], v[a]);
        }
    const Physics::Vector3 extent = hi - lo;
    // One factor for all three axes keeps the proportions. A 6 x 4 x 1 mesh with size 120 is
    // scaled by 30 for kHeight and by 20 for kLongestSide.
    const double scale =
        size / (fit == Fit::kHeight ? extent.y : std::max(extent.x, std::max(extent.y, extent.z)));
    // From here on no coordinate is negative, so the integer casts below round down. The extent
    // stays in file units, which is why it is multiplied by scale again for dims.
    for (auto& v : mesh.vertices) v = (v - lo) * scale;
    int* dims = cells.dims;
    // The extra cell holds the far end: a scaled side of 10 with spacing 4 gives 2 + 1 = 3 cells.
    for (int a = 0; a < 3; ++a) dims[a] = static_cast<int>(extent[a] * scale / spacing) + 1;
    cells.occupied.assign(static_cast<size_t>(dims[0]) * dims[1] * dims[2], 0);
    auto cell = [&](int i, int j, int k) -> char& {
        return cells.occupied[(static_cast<size_t>(i) * dims[1] + j) * dims[2] + k];
    };
    // Cells hold their centre at (i + 0.5) spacing; inside = odd number of crossings before it.
    for (int j = 0; j < dims[1]; ++j)
        for (int k = 0; k < dims[2]; ++k) {
            const double y0 = (j + 0.5) * spacing, z0 = (k + 0.5) * spacing;
            std::vector<double> xs;
            for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
                double x;
                if (CrossingX(mesh.vertices[mesh.triangles[t]], mesh.vertices[mesh.triangles[t + 1]],
                              mesh.vertices[mesh.triangles[t + 2]], y0, z0, x))
                    xs.push_back(x);
            }
            std::sort(xs.begin(), xs.end());
            for (int i = 0; i < dims[0]; ++i) {
                const double x0 = (i + 0.5) * spacing;
                // Counts the crossings strictly below the centre, which needs xs sorted. With
                // spacing 4 and crossings at 1 and 9, the centres 2, 6 and 10 have 1, 1 and 2
                // before them, so cells 0 and 1 are filled and cell 2 is not.
                const size_t before = std::lower_bound(xs.begin(), xs.end(), x0) - xs.begin();
                if (before % 2 == 1) cell(i, j, k) = 1;
            }
        }
    // Keeps parts too thin to contain a cell centre, as long as they have a vertex there. The min
    // holds the index inside the grid.
    for (const auto& v : mesh.vertices) {
        const int i = std::min(dims[0] - 1, static_cast<int>(v.x / spacing));
        const int j = std::min(dims[1] - 1, static_cast<int>(v.y / spacing));
        const int k = std::min(dims[2] - 1, static_cast<int>(v.z / spacing));
        cell(i, j, k) = 1;
    }
    return true;
}

std::unique_ptr<Testbed::Body> BuildTestbedBody(const ModelCells& cells, double spacing, int filterWidth) {
    auto body = std::make_unique<Testbed::Body>();
    body->SetDimensions(cells.dims[0], cells.dims[1], cells.dims[2]);
    body->terminalSpacing = Physics::Vector3(spacing, spacing, spacing);
    body->filterWidth = filterWidth;
    for (int i = 0; i < cells.dims[0]; ++i)
        for (int j = 0; j < cells.dims[1]; ++j)
            for (int k = 0; k < cells.dims[2]; ++k) body->SetOccupied(i, j, k, cells.At(i, j, k));
    body->Build();
    return body;
}

}  // namespace

namespace {

std::unique_ptr<Physics::Body> BuildModelBody(const std::string& offPath, Fit fit, double size, double spacing,
                                              const LatticeOptions& options) {
    ModelCells cells;
    if (!ReadModelCells(offPath, fit, size, spacing, cells)) return nullptr;
    auto body = std::make_unique<Physics::Body>();
    body->SetDimensions(cells.dims[0], cells.dims[1], cells.dims[2]);
    body->terminalSpacing = Physics::Vector3(spacing, spacing, spacing);
    for (int i = 0; i < cells.dims[0]; ++i)
        for (int j = 0; j < cells.dims[1]; ++j)
            for (int k = 0; k < cells.dims[2]; ++k) body->terminalGrid[i][j][k] = cells.At(i, j, k);
    Finish(*body, options);
    return body;
}

}  // namespace

std::unique_ptr<Physics::Body> MakeFromModel(const std::string& offPath, double height, double spacing,
                                             const LatticeOptions& options) {
    return BuildModelBody(offPath, Fit::kHeight, height, spacing, options);
}

std::unique_ptr<Physics::Body> MakeFromModelByLongestSide(const std::string& offPath, double longestSide,
                                                          double spacing, const LatticeOptions& options) {
    return BuildModelBody(offPath, Fit::kLongestSide, longestSide, spacing, options);
}

std::unique_ptr<Testbed::Body> MakeTestbedCube(int filterWidth) {
    ModelCells cells;
    cells.dims[0] = cells.dims[1] = cells.dims[2] = 20;
    cells.occupied.assign(20 * 20 * 20, 1);
    return BuildTestbedBody(cells, 10.0, filterWidth);
}

std::unique_ptr<Testbed::Body> MakeTestbedFromModel(const std::string& offPath, double longestSide,
                                                    double spacing, int filterWidth) {
    ModelCells cells;
    if (!ReadModelCells(offPath, Fit::kLongestSide, longestSide, spacing, cells)) return nullptr;
    return BuildTestbedBody(cells, spacing, filterWidth);
}

void Jiggle(Physics::Body& body, double amplitude) {
    // The fixed seed gives two bodies with the same lattice the same offsets, which a comparison
    // of two solvers relies on.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> offset(-amplitude, amplitude);
    for (Physics::Terminal& t : body.terminals) {
        t.Position() += Physics::Vector3(offset(rng), offset(rng), offset(rng));
        // Copied after the move, so the offset itself does not count as motion since the previous
        // step.
        t.PreviousPosition() = t.Position();
        t.HasPreviousPosition() = true;
    }
}

void Jiggle(Testbed::Body& body, double amplitude) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> offset(-amplitude, amplitude);
    for (Testbed::Terminal& t : body.terminals) {
        t.position += Physics::Vector3(offset(rng), offset(rng), offset(rng));
        t.previousPosition = t.position;
        t.hasPreviousPosition = true;
    }
}

}  // namespace Bench
