// Checks the link-summation solve against a deliberately plain one that enumerates every
// region's members with their walk weights.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Body.h"
#include "EngineTestSupport.h"

using Physics::Body;
using Physics::Matrix3;
using Physics::Terminal;
using Physics::Vector3;

namespace {

struct ReferenceResult {
    std::vector<Vector3> positions;
    std::vector<Matrix3> rotations;
};

ReferenceResult EnumeratedSolve(const Body& body) {
    const size_t n = body.terminals.size();
    const Terminal* base = body.terminals.data();
    std::vector<std::vector<size_t>> linked(n);
    std::vector<Matrix3> gradient(n, Matrix3::Zero());
    for (size_t a = 0; a < n; ++a) {
        const Terminal& t = base[a];
        for (int dir = 0; dir < 6; ++dir)
            if (t.Neighbor(dir)) linked[a].push_back(static_cast<size_t>(t.Neighbor(dir) - base));
        for (int axis = 0; axis < 3; ++axis) {
            Vector3 column;
            if (t.Neighbor(2 * axis)) column = column + (t.Neighbor(2 * axis)->Position() - t.Position());
            if (t.Neighbor(2 * axis + 1)) column = column + (t.Position() - t.Neighbor(2 * axis + 1)->Position());
            if (t.AxisRestLength()[axis] != 0) column = column * (1.0 / t.AxisRestLength()[axis]);
            gradient[a].SetColumn(axis, column);
        }
    }

    // weight[c][u]: walks of exactly w steps (stay, or follow a link) from c to u.
    std::vector<std::vector<double>> weight(n, std::vector<double>(n, 0.0));
    for (size_t c = 0; c < n; ++c) {
        std::vector<double> walks(n, 0.0);
        walks[c] = 1;
        for (int pass = 0; pass < body.neighborhoodWidth; ++pass) {
            std::vector<double> next = walks;
            for (size_t u = 0; u < n; ++u)
                for (size_t v : linked[u]) next[v] += walks[u];
            walks = next;
        }
        weight[c] = walks;
    }
    std::vector<double> count(n, 0.0);
    for (size_t c = 0; c < n; ++c)
        for (size_t u = 0; u < n; ++u) count[u] += weight[c][u];

    ReferenceResult result;
    std::vector<Vector3> centre(n), restCentre(n);
    for (size_t c = 0; c < n; ++c) {
        double mass = 0;
        Vector3 mx, mq;
        Matrix3 mf = Matrix3::Zero();
        for (size_t u = 0; u < n; ++u) {
            if (weight[c][u] == 0) continue;
            const double m = weight[c][u] / count[u];
            mass += m;
            mx = mx + base[u].Position() * m;
            mq = mq + base[u].RestPosition() * m;
            mf = mf + gradient[u] * m;
        }
        centre[c] = mx * (1.0 / mass);
        restCentre[c] = mq * (1.0 / mass);
        bool flat = false;
        for (int axis = 0; axis < 3; ++axis) flat = flat || mf.Column(axis) == Vector3();
        Matrix3 r;
        if (count[c] == 1) {
            r = Matrix3();
        } else if (!body.fullShapeMatching || flat) {
            r = Physics::OrthonormalisedCopy(mf * (1.0 / mass));
        } else {
            Matrix3 apq = Matrix3::Zero(), aqq = Matrix3::Zero();
            for (size_t u = 0; u < n; ++u) {
                if (weight[c][u] == 0) continue;
                const double m = weight[c][u] / count[u];
                const Vector3 p = base[u].Position() - centre[c], q = base[u].RestPosition() - restCentre[c];
                apq = apq + Physics::OuterProduct(p, q) * m;
                aqq = aqq + Physics::OuterProduct(q, q) * m;
            }
            // A region without extent along some direction (it lies on a line or in a plane)
            // counts as singular and falls back to the averaged gradient.
            const double scale = (aqq(0, 0) + aqq(1, 1) + aqq(2, 2)) / 3;
            if (std::fabs(aqq.Determinant()) > 1e-10 * scale * scale * scale)
                r = Physics::OrthonormalisedCopy(apq * aqq.Inverse());
            else
                r = Matrix3::ScaledIdentity(std::numeric_limits<double>::quiet_NaN());
            if (!r.IsFinite()) r = Physics::OrthonormalisedCopy(mf * (1.0 / mass));
        }
        result.rotations.push_back(r);
    }
    for (size_t u = 0; u < n; ++u) {
        Vector3 sum;
        for (size_t c = 0; c < n; ++c)
            if (weight[c][u] != 0)
                sum = sum + (result.rotations[c] * (base[u].RestPosition() - restCentre[c]) + centre[c]) * weight[c][u];
        result.positions.push_back(sum * (1.0 / count[u]));
    }
    return result;
}


// Largest distance between the solve's results and the reference's; a non-finite value in
// either counts as infinitely far, so NaNs cannot slip through a max().
struct Mismatch {
    double position = 0, rotation = 0;
};

double Farther(double worst, double d) { return std::isfinite(d) ? std::max(worst, d) : INFINITY; }

Mismatch Compare(const Body& body, const ReferenceResult& expected) {
    Mismatch m;
    for (size_t a = 0; a < body.terminals.size(); ++a) {
        m.position = Farther(m.position, (body.terminals[a].Position() - expected.positions[a]).Length());
        for (int e = 0; e < 9; ++e)
            m.rotation = Farther(m.rotation, std::fabs(body.regions[a].rotation.m[e] - expected.rotations[a].m[e]));
    }
    return m;
}

// Holes, a few links cut as fracture would (so regions and cached inverses change) and a
// turned, noisy pose.
void HoleyCutNoisy(Body& body, std::mt19937& rng) {
    std::uniform_int_distribution<size_t> pick(0, body.terminals.size() - 1);
    for (int cut = 0; cut < 6; ++cut) {
        Terminal& t = body.terminals[pick(rng)];
        const int dir = cut % 3 * 2;
        if (Terminal* u = t.Neighbor(dir)) {
            t.Unlink(dir);
            u->Unlink(dir + 1);
        }
    }
    std::uniform_real_distribution<double> noise(-2.5, 2.5);
    Matrix3 turn = Matrix3();
    turn(0, 1) = 0.3;
    turn(1, 0) = -0.25;
    turn(2, 1) = 0.1;
    for (Terminal& t : body.terminals) t.Position() = turn * t.RestPosition() + Vector3(noise(rng), noise(rng), noise(rng));
}

// Every terminal on one spot: all gradients vanish, so every rotation is the identity and
// the goals are the rest offsets from each region's rest centre.
void Collapsed(Body& body, std::mt19937&) {
    for (Terminal& t : body.terminals) t.Position() = Vector3(5, 5, 5);
}

// Lifted out of a flat rest shape (built with zero spacing along z): A_qq is singular in
// every region, while the gradient sums of most regions have no zero column.
void LiftedFromFlat(Body& body, std::mt19937&) {
    for (Terminal& t : body.terminals) {
        t.Position() = t.RestPosition();
        t.Position().z = 0.5 * t.latticeIndex.k + 0.1 * t.latticeIndex.i;
    }
}

}  // namespace

TEST(ShapeMatchReference, FastSolveEqualsEnumeratedRegions) {
    struct Case {
        const char* name;
        Vector3 spacing;
        double occupancy;
        void (*pose)(Body&, std::mt19937&);
    };
    const Case cases[] = {
        {"holey, cut, noisy", Vector3(10, 12, 9), 0.8, HoleyCutNoisy},
        {"collapsed to a point", Vector3(10, 10, 10), 1.0, Collapsed},
        {"lifted from a flat rest shape", Vector3(10, 10, 0), 0.9, LiftedFromFlat},
    };
    for (const Case& c : cases)
        for (bool full : {false, true})
            for (int w = 1; w <= 4; ++w) {
                SCOPED_TRACE(std::string(c.name) + (full ? ", least squares" : ", averaged") + ", w " +
                             std::to_string(w));
                std::mt19937 rng(100 + w);
                std::bernoulli_distribution occupied(c.occupancy);
                std::vector<bool> cells(6 * 5 * 4);
                for (size_t n = 0; n < cells.size(); ++n) cells[n] = occupied(rng);
                auto body = EngineTest::MakeBody(
                    6, 5, 4, w, c.spacing, Vector3(3, 4, 5),
                    [&](int i, int j, int k) { return cells[(i * 5 + j) * 4 + k]; }, full);
                c.pose(*body, rng);

                const ReferenceResult expected = EnumeratedSolve(*body);
                body->ShapeMatch();
                const Mismatch m = Compare(*body, expected);
                EXPECT_LT(m.position, 1e-9);
                EXPECT_LT(m.rotation, 1e-9);
            }
}
