#include "BenchLattices.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <vector>

namespace Bench {

namespace {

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

bool ReadOff(const std::string& path, Mesh& mesh) {
    std::ifstream in(path);
    std::string magic;
    if (!(in >> magic) || magic != "OFF") return false;
    size_t nv = 0, nf = 0, ne = 0;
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
    if (d == 0.0) return false;
    const double u = ((y0 - a.y) * (c.z - a.z) - (c.y - a.y) * (z0 - a.z)) / d;
    const double v = ((b.y - a.y) * (z0 - a.z) - (y0 - a.y) * (b.z - a.z)) / d;
    if (u < 0 || v < 0 || u + v > 1) return false;
    x = a.x + u * (b.x - a.x) + v * (c.x - a.x);
    return true;
}

}  // namespace

std::unique_ptr<Physics::Body> MakeCube(const LatticeOptions& options) {
    auto body = std::make_unique<Physics::Body>();
    body->SetDimensions(20, 20, 20);
    for (auto& plane : body->terminalGrid)
        for (auto& row : plane) std::fill(row.begin(), row.end(), true);
    Finish(*body, options);
    return body;
}

std::unique_ptr<Physics::Body> MakeFromModel(const std::string& offPath, double height, double spacing,
                                             const LatticeOptions& options) {
    Mesh mesh;
    if (!ReadOff(offPath, mesh) || mesh.vertices.empty()) return nullptr;
    Physics::Vector3 lo = mesh.vertices[0], hi = lo;
    for (const auto& v : mesh.vertices)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], v[a]);
            hi[a] = std::max(hi[a], v[a]);
        }
    const double scale = height / (hi.y - lo.y);
    for (auto& v : mesh.vertices) v = (v - lo) * scale;
    const int dims[3] = {static_cast<int>((hi.x - lo.x) * scale / spacing) + 1,
                         static_cast<int>((hi.y - lo.y) * scale / spacing) + 1,
                         static_cast<int>((hi.z - lo.z) * scale / spacing) + 1};
    auto body = std::make_unique<Physics::Body>();
    body->SetDimensions(dims[0], dims[1], dims[2]);
    body->terminalSpacing = Physics::Vector3(spacing, spacing, spacing);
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
                const size_t before = std::lower_bound(xs.begin(), xs.end(), x0) - xs.begin();
                if (before % 2 == 1) body->terminalGrid[i][j][k] = true;
            }
        }
    for (const auto& v : mesh.vertices) {
        const int i = std::min(dims[0] - 1, static_cast<int>(v.x / spacing));
        const int j = std::min(dims[1] - 1, static_cast<int>(v.y / spacing));
        const int k = std::min(dims[2] - 1, static_cast<int>(v.z / spacing));
        body->terminalGrid[i][j][k] = true;
    }
    Finish(*body, options);
    return body;
}

void Jiggle(Physics::Body& body, double amplitude) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> offset(-amplitude, amplitude);
    for (Physics::Terminal& t : body.terminals) {
        t.position += Physics::Vector3(offset(rng), offset(rng), offset(rng));
        t.previousPosition = t.position;
        t.hasPreviousPosition = true;
    }
}

}  // namespace Bench
