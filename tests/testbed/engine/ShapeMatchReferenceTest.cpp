// Checks the hierarchical sums against a plain solve written from the definitions: enumerate
// each region's cube of cells, match it, and weigh its goals as bars, plates and regions do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestbedEngineSupport.h"
#include "testbed/engine/Body.h"

using Physics::Matrix3;
using Physics::Vector3;
using Testbed::Body;
using Testbed::Terminal;
using namespace TestbedEngineTest;

namespace {

struct ReferenceResult {
    // Indexed like the lattice cells: x outermost, z innermost.
    std::vector<Vector3> goal, centroid;
    std::vector<Matrix3> rotation;
    std::vector<double> weightSum;
};

// The goals of every terminal of `body` for its current positions. Only the occupancy, the
// spacing, the filter width and the positions are read from the body.
ReferenceResult ReferenceSolve(const Body& body) {
    const int W = body.width, H = body.height, D = body.depth, w = body.filterWidth;
    const Vector3 s = body.terminalSpacing;
    auto inside = [&](int i, int j, int k) { return i >= 0 && j >= 0 && k >= 0 && i < W && j < H && k < D; };
    auto occupied = [&](int i, int j, int k) { return inside(i, j, k) && body.Occupied(i, j, k); };
    auto cell = [&](int i, int j, int k) { return (static_cast<size_t>(i) * H + j) * D + k; };
    auto near = [&](int a, int b) { return std::abs(a - b) < w; };
    auto position = [&](int i, int j, int k) { return body.TerminalAt(i, j, k)->position; };
    auto rest = [&](int i, int j, int k) { return Vector3(i * s.x, j * s.y, k * s.z); };

    // A terminal within reach along y of (i, j, k).
    auto columnHasTerminal = [&](int i, int j, int k) {
        for (int j2 = j - w + 1; j2 <= j + w - 1; ++j2)
            if (occupied(i, j2, k)) return true;
        return false;
    };
    // A bar stands at (i, j, k) when a region on row j reaches column (i, k) and that column
    // has a terminal within reach of row j.
    auto barExists = [&](int i, int j, int k) {
        if (!inside(i, j, k) || !columnHasTerminal(i, j, k)) return false;
        for (int gi = 0; gi < W; ++gi)
            for (int gk = 0; gk < D; ++gk)
                if (occupied(gi, j, gk) && near(gi, i) && near(gk, k)) return true;
        return false;
    };
    // A plate stands at (i, j, k) when the region there, or one within reach along x, exists
    // and some column of its window along z has a terminal within reach of row j.
    auto plateExists = [&](int i, int j, int k) {
        if (!inside(i, j, k)) return false;
        bool region = false, column = false;
        for (int gi = i - w + 1; gi <= i + w - 1; ++gi) region = region || occupied(gi, j, k);
        for (int k2 = k - w + 1; k2 <= k + w - 1; ++k2)
            column = column || (inside(i, j, k2) && columnHasTerminal(i, j, k2));
        return region && column;
    };
    auto gradient = [&](int i, int j, int k) {
        Matrix3 f = Matrix3::Zero();
        for (int axis = 0; axis < 3; ++axis) {
            int step[3] = {0, 0, 0};
            step[axis] = 1;
            Vector3 column;
            int links = 0;
            if (occupied(i + step[0], j + step[1], k + step[2])) {
                column += position(i + step[0], j + step[1], k + step[2]) - position(i, j, k);
                ++links;
            }
            if (occupied(i - step[0], j - step[1], k - step[2])) {
                column += position(i, j, k) - position(i - step[0], j - step[1], k - step[2]);
                ++links;
            }
            if (links > 0) column = column / (links * s[axis]);
            f.SetColumn(axis, column);
        }
        return f;
    };

    ReferenceResult out;
    const size_t cells = static_cast<size_t>(W) * H * D;
    out.goal.assign(cells, Vector3());
    out.centroid.assign(cells, Vector3());
    out.rotation.assign(cells, Matrix3());
    out.weightSum.assign(cells, 0.0);
    for (int ri = 0; ri < W; ++ri)
        for (int rj = 0; rj < H; ++rj)
            for (int rk = 0; rk < D; ++rk) {
                if (!occupied(ri, rj, rk)) continue;
                int count = 0;
                Vector3 c, restCentroid;
                Matrix3 meanGradient = Matrix3::Zero();
                for (int i = ri - w + 1; i <= ri + w - 1; ++i)
                    for (int j = rj - w + 1; j <= rj + w - 1; ++j)
                        for (int k = rk - w + 1; k <= rk + w - 1; ++k)
                            if (occupied(i, j, k)) {
                                ++count;
                                c += position(i, j, k);
                                restCentroid += rest(i, j, k);
                                meanGradient += gradient(i, j, k);
                            }
                c = c / count;
                restCentroid = restCentroid / count;
                Matrix3 r = meanGradient / count;
                Physics::Orthonormalise(r);
                out.centroid[cell(ri, rj, rk)] = c;
                out.rotation[cell(ri, rj, rk)] = r;
                for (int i = ri - w + 1; i <= ri + w - 1; ++i)
                    for (int j = rj - w + 1; j <= rj + w - 1; ++j)
                        for (int k = rk - w + 1; k <= rk + w - 1; ++k) {
                            if (!occupied(i, j, k)) continue;
                            // The terminal reaches this region through the bar in its column
                            // on the region's row and the plate of that bar under the region.
                            int bars = 0, plates = 0, regions = 0;
                            for (int j2 = j - w + 1; j2 <= j + w - 1; ++j2) bars += barExists(i, j2, k);
                            for (int k2 = k - w + 1; k2 <= k + w - 1; ++k2) plates += plateExists(i, rj, k2);
                            for (int i2 = i - w + 1; i2 <= i + w - 1; ++i2) regions += occupied(i2, rj, rk);
                            const double weight = 1.0 / (static_cast<double>(bars) * plates * regions);
                            out.goal[cell(i, j, k)] += (r * (rest(i, j, k) - restCentroid) + c) * weight;
                            out.weightSum[cell(i, j, k)] += weight;
                        }
            }
    return out;
}

struct Lattice {
    const char* name;
    int w, h, d;
    std::function<bool(int, int, int)> occupied;
};

std::vector<Lattice> Lattices() {
    // A random 70 % fill with one corner notched away; two blocks with an empty plane between
    // them; a sparse 40 % fill, mostly isolated terminals and short chains.
    auto random = [](unsigned seed, double fill, int w, int h, int d) {
        std::mt19937 rng(seed);
        std::bernoulli_distribution on(fill);
        auto cells = std::make_shared<std::vector<char>>();
        for (int n = 0; n < w * h * d; ++n) cells->push_back(on(rng));
        return [cells, h, d](int i, int j, int k) { return (*cells)[(i * h + j) * d + k] != 0; };
    };
    auto holes = random(3, 0.7, 6, 5, 4);
    return {
        {"notched random", 6, 5, 4,
         [holes](int i, int j, int k) { return holes(i, j, k) && !(i >= 4 && j >= 3); }},
        {"gap", 7, 3, 3, [](int i, int, int) { return i != 3; }},
        {"sparse", 5, 5, 5, random(11, 0.4, 5, 5, 5)},
    };
}

}  // namespace

TEST(TestbedShapeMatchReference, HierarchyMatchesEnumeratedCubes) {
    for (const Lattice& lattice : Lattices())
        for (int w = 1; w <= 4; ++w) {
            SCOPED_TRACE(std::string(lattice.name) + ", filterWidth " + std::to_string(w));
            auto body = MakeBody(lattice.w, lattice.h, lattice.d, w, lattice.occupied, Vector3(10, 8, 12),
                                 Vector3(100, -40, 25));
            ASSERT_GT(body->terminals.size(), 10u);
            // A turned, deformed body, so rotations, centroids and weights all matter.
            PlaceRigidly(*body, AxisAngle(Vector3(1, -2, 0.5), 0.6), Vector3(3, 1, -2));
            Jiggle(*body, 3.0);
            const ReferenceResult expected = ReferenceSolve(*body);
            body->ShapeMatch();
            for (const Terminal& t : body->terminals) {
                const Testbed::LatticeIndex& c = t.Cell();
                const size_t cell = static_cast<size_t>(body->CellIndex(c.i, c.j, c.k));
                ASSERT_NEAR(expected.weightSum[cell], 1.0, 1e-12);
                EXPECT_LT((t.position - expected.goal[cell]).Length(), 1e-9)
                    << "terminal (" << c.i << ", " << c.j << ", " << c.k << ")";
                EXPECT_LT((t.OwnRegion().centroid - expected.centroid[cell]).Length(), 1e-9);
                for (int e = 0; e < 9; ++e)
                    EXPECT_NEAR(t.OwnRegion().rotation.m[e], expected.rotation[cell].m[e], 1e-9);
            }
        }
}
