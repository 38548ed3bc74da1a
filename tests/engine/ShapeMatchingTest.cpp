#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <random>
#include <vector>

#include "Body.h"
#include "CountingAllocator.h"
#include "EngineTestSupport.h"
#include "PhysicsException.h"
#include "World.h"

using EngineTest::MakeBody;
using Physics::Body;
using Physics::Matrix3;
using Physics::Terminal;
using Physics::Vector3;

namespace {

Matrix3 RotationAbout(Vector3 axis, double angle) {
    axis = axis.NormalisedCopy();
    const double c = std::cos(angle), s = std::sin(angle);
    Matrix3 k = Matrix3::Zero();
    k(0, 1) = -axis.z; k(1, 0) = axis.z;
    k(0, 2) = axis.y;  k(2, 0) = -axis.y;
    k(1, 2) = -axis.x; k(2, 1) = axis.x;
    return Matrix3::ScaledIdentity(c) + k * s + Physics::OuterProduct(axis, axis) * (1 - c);
}

// Places every terminal at transform(restPosition).
template <typename F>
void Pose(Body& body, F transform) {
    for (Terminal& t : body.terminals) t.Position() = transform(t.RestPosition());
}

// Largest distance of any terminal from its expected position; infinite if any is not finite.
double MaxDistance(const Body& body, const std::vector<Vector3>& expected) {
    double worst = 0;
    for (size_t n = 0; n < body.terminals.size(); ++n) {
        const double d = (body.terminals[n].Position() - expected[n]).Length();
        worst = std::isfinite(d) ? std::max(worst, d) : INFINITY;
    }
    return worst;
}

std::vector<Vector3> Positions(const Body& body) {
    std::vector<Vector3> p;
    for (const Terminal& t : body.terminals) p.push_back(t.Position());
    return p;
}

void CutLink(Terminal* t, int dir) {
    Terminal* u = t->Neighbor(dir);
    ASSERT_NE(u, nullptr);
    t->Unlink(dir);
    u->Unlink(Physics::Opposite(dir));
}

}  // namespace

TEST(ShapeMatch, RegionCountsFollowTheLatticeWalks) {
    auto body = MakeBody(3, 3, 3, 1);
    struct Case { int i, j, k, count; };
    const Case cases[] = {{1, 1, 1, 7}, {1, 1, 0, 6}, {0, 1, 1, 6}, {1, 0, 0, 5}, {0, 0, 0, 4}, {2, 2, 2, 4}};
    for (const Case& c : cases) {
        const Terminal* t = body->TerminalAt(c.i, c.j, c.k);
        EXPECT_EQ(t->RegionCount(), c.count) << c.i << c.j << c.k;
        EXPECT_DOUBLE_EQ(t->Mass(), 1.0 / c.count);
    }
    // Two passes count walks of two steps (stay or follow a link): staying first leaves the
    // one-pass count, moving first adds each neighbour's one-pass count.
    auto wide = MakeBody(3, 3, 3, 2);
    EXPECT_EQ(wide->TerminalAt(1, 1, 1)->RegionCount(), 7 + 6 * 6);
    EXPECT_EQ(wide->TerminalAt(0, 0, 0)->RegionCount(), 4 + 3 * 5);
}

// Counts are kept from one solve to the next while links and width stay as they were, so every
// way of changing either must be seen by the next solve: a cut, a restored link, a new width.
TEST(ShapeMatch, RegionCountsFollowCutsRelinksAndWidthChanges) {
    auto body = MakeBody(3, 3, 3, 1);
    Terminal* centre = body->TerminalAt(1, 1, 1);
    Terminal* above = body->TerminalAt(1, 2, 1);
    body->ShapeMatch();
    ASSERT_EQ(centre->RegionCount(), 7);

    CutLink(centre, Physics::kPlusY);
    body->ShapeMatch();
    EXPECT_EQ(centre->RegionCount(), 6);
    EXPECT_EQ(above->RegionCount(), 5);
    EXPECT_DOUBLE_EQ(centre->Mass(), 1.0 / 6);

    body->LinkTerminal(centre);
    body->LinkTerminal(above);
    body->ShapeMatch();
    EXPECT_EQ(centre->RegionCount(), 7);
    EXPECT_EQ(above->RegionCount(), 6);

    body->neighborhoodWidth = 2;
    body->ShapeMatch();
    EXPECT_EQ(centre->RegionCount(), 7 + 6 * 6);
    EXPECT_DOUBLE_EQ(centre->Mass(), 1.0 / 43);
    body->neighborhoodWidth = 1;
    body->ShapeMatch();
    EXPECT_EQ(centre->RegionCount(), 7);
}

// A width set between steps changes where the counts end up (the passes' parity) and which
// terminals every region holds; the solve right after must already weigh its regions by the new
// counts and, in least-squares mode, invert the new regions' rest spread, as a body built at
// that width does. Deep inside a 9 x 9 x 9 block a region's mass is 1 at every width, so the
// kept inverse must follow the membership, not the mass.
TEST(ShapeMatch, SolveAfterAWidthChangeMatchesABodyBuiltAtThatWidth) {
    struct Case { int from, to; };
    const Case cases[] = {{2, 1}, {1, 2}, {3, 2}, {2, 3}, {1, 3}, {3, 1}, {1, 4}};
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jiggle(-0.5, 0.5);
    std::vector<Vector3> offsets(9 * 9 * 9);
    for (Vector3& o : offsets) o = Vector3(jiggle(rng), jiggle(rng), jiggle(rng));
    const auto pose = [&](Body& body) {
        for (size_t n = 0; n < body.terminals.size(); ++n)
            body.terminals[n].Position() = body.terminals[n].RestPosition() + offsets[n];
    };
    for (bool full : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(full ? "least squares" : "averaged") + ", w " + std::to_string(c.from) +
                         " to " + std::to_string(c.to));
            auto changed = MakeBody(9, 9, 9, c.from, Vector3(10, 10, 10), Vector3(), nullptr, full);
            auto built = MakeBody(9, 9, 9, c.to, Vector3(10, 10, 10), Vector3(), nullptr, full);
            changed->ShapeMatch();
            built->ShapeMatch();
            changed->neighborhoodWidth = c.to;
            pose(*changed);
            pose(*built);
            changed->ShapeMatch();
            built->ShapeMatch();
            for (size_t n = 0; n < built->terminals.size(); ++n) {
                const Vector3 a = changed->terminals[n].Position(), b = built->terminals[n].Position();
                ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z)
                    << "terminal " << n << " off by " << (a - b).Length();
            }
        }
}

TEST(ShapeMatch, RestAndRigidMotionArePreserved) {
    const Matrix3 rotation = RotationAbout(Vector3(0.3, -1, 0.5), 1.1);
    const Vector3 offset(7, -40, 12.5);
    for (bool full : {false, true})
        for (int w : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::string(full ? "least squares" : "averaged") + ", w " + std::to_string(w));
            auto body = MakeBody(5, 4, 3, w, Vector3(10, 10, 10), Vector3(), nullptr, full);
            Pose(*body, [&](const Vector3& q) { return q + offset; });
            std::vector<Vector3> expected = Positions(*body);
            body->ShapeMatch();
            EXPECT_LT(MaxDistance(*body, expected), 1e-9);

            Pose(*body, [&](const Vector3& q) { return rotation * q + offset; });
            expected = Positions(*body);
            body->ShapeMatch();
            EXPECT_LT(MaxDistance(*body, expected), 1e-9);
            if (w > 0) {
                for (int e = 0; e < 9; ++e)
                    EXPECT_NEAR(body->regions[7].rotation.m[e], rotation.m[e], 1e-9);
            }
        }
}

TEST(ShapeMatch, HoleyLatticesKeepRestAndRigidMotion) {
    // Holes leave regions that lie in a plane or on a line, and terminals with links on one
    // axis only, so every fall-back of the least-squares solve is taken somewhere. Every
    // occupancy pattern of a 3 x 2 x 2 block, and a few random larger ones.
    struct Lattice {
        int w, h, d;
        uint32_t pattern;  // bit (i * h + j) * d + k set = occupied
    };
    std::vector<Lattice> lattices;
    for (uint32_t pattern = 1; pattern < (1u << 12); ++pattern) lattices.push_back({3, 2, 2, pattern});
    std::mt19937 rng(17);
    for (int n = 0; n < 20; ++n) lattices.push_back({5, 3, 2, static_cast<uint32_t>(rng() | rng())});

    const Matrix3 rotations[] = {RotationAbout(Vector3(0, 0, 1), 0.5), RotationAbout(Vector3(0.3, -1, 0.5), 1.1)};
    const Vector3 offset(-3, 25, 8);
    for (bool full : {false, true})
        for (int width = 1; width <= 4; ++width) {
            SCOPED_TRACE(std::string(full ? "least squares" : "averaged") + ", w " + std::to_string(width));
            // The worst lattice of each pose, reported once rather than per pattern.
            double worst[2] = {0, 0};
            std::string where[2];
            auto check = [&](int pose, const Body& body, const std::vector<Vector3>& expected, const Lattice& l) {
                const double moved = MaxDistance(body, expected);
                if (!(moved <= worst[pose])) {
                    worst[pose] = moved;
                    where[pose] = std::to_string(l.w) + "x" + std::to_string(l.h) + "x" + std::to_string(l.d) +
                                  " pattern " + std::to_string(l.pattern);
                }
            };
            for (const Lattice& l : lattices) {
                auto body = MakeBody(l.w, l.h, l.d, width, Vector3(10, 8, 12), Vector3(1, 2, 3),
                                     [&](int i, int j, int k) { return ((l.pattern >> ((i * l.h + j) * l.d + k)) & 1u) != 0; },
                                     full);
                Pose(*body, [&](const Vector3& q) { return q + offset; });
                std::vector<Vector3> expected = Positions(*body);
                body->ShapeMatch();
                check(0, *body, expected, l);
                for (const Matrix3& rotation : rotations) {
                    Pose(*body, [&](const Vector3& q) { return rotation * q + offset; });
                    expected = Positions(*body);
                    body->ShapeMatch();
                    check(1, *body, expected, l);
                }
            }
            EXPECT_LT(worst[0], 1e-9) << "at rest, " << where[0];
            EXPECT_LT(worst[1], 1e-9) << "rotated, " << where[1];
        }
}

TEST(ShapeMatch, WidthZeroLeavesEveryPositionAlone) {
    auto body = MakeBody(3, 2, 2, 0);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> noise(-3, 3);
    Pose(*body, [&](const Vector3& q) { return q + Vector3(noise(rng), noise(rng), noise(rng)); });
    const std::vector<Vector3> before = Positions(*body);
    body->ShapeMatch();
    EXPECT_LT(MaxDistance(*body, before), 1e-12);
    for (size_t n = 0; n < body->regions.size(); ++n) {
        EXPECT_EQ(body->terminals[n].RegionCount(), 1);
        EXPECT_EQ(body->regions[n].rotation, Matrix3());
        const Vector3 expectedT = before[n] - body->terminals[n].RestPosition();
        EXPECT_LT((body->regions[n].translation - expectedT).Length(), 1e-12);
    }
}

TEST(ShapeMatch, StretchedLatticeRelaxesFromItsEnds) {
    auto body = MakeBody(7, 3, 3, 1);
    Pose(*body, [](const Vector3& q) { return Vector3(q.x * 1.1, q.y, q.z); });
    body->ShapeMatch();
    for (const Physics::Region& r : body->regions)
        for (int e = 0; e < 9; ++e) EXPECT_NEAR(r.rotation.m[e], Matrix3().m[e], 1e-12);

    // Central row: the ends move in by about 0.29, the rest by less than 0.01, the middle not at all.
    EXPECT_NEAR(body->TerminalAt(0, 1, 1)->Position().x, 0.29, 0.005);
    EXPECT_NEAR(body->TerminalAt(6, 1, 1)->Position().x, 65.71, 0.005);
    for (int i = 1; i < 6; ++i)
        EXPECT_LT(std::fabs(body->TerminalAt(i, 1, 1)->Position().x - 11.0 * i), 0.01) << i;
    EXPECT_NEAR(body->TerminalAt(3, 1, 1)->Position().x, 33.0, 1e-12);

    // Repeated solves keep shortening the row towards its rest length of 60.
    double length = 66.0;
    for (int step = 0; step < 20; ++step) {
        const double now = body->TerminalAt(6, 1, 1)->Position().x - body->TerminalAt(0, 1, 1)->Position().x;
        EXPECT_LT(now, length) << "solve " << step;
        EXPECT_GT(now, 60.0);
        length = now;
        body->ShapeMatch();
    }
}

TEST(ShapeMatch, FullyCutTerminalKeepsItsVelocity) {
    for (bool full : {false, true}) {
        auto body = MakeBody(3, 3, 3, 2, Vector3(10, 10, 10), Vector3(), nullptr, full);
        Terminal* loose = body->TerminalAt(1, 1, 1);
        for (int dir = 0; dir < 6; ++dir) CutLink(loose, dir);
        Physics::World world;
        world.AddBody(body.get());
        for (Terminal& t : body->terminals) {
            t.PreviousPosition() = t.Position();
            t.HasPreviousPosition() = true;
        }
        loose->PreviousPosition() = loose->Position() - Vector3(1, 0.5, 0);
        const Vector3 start = loose->Position();
        const Vector3 restOfBody = body->TerminalAt(2, 2, 2)->Position();
        world.Update();
        world.Update();
        EXPECT_LT((loose->Position() - (start + Vector3(2, 1, 0))).Length(), 1e-12);
        EXPECT_LT((body->TerminalAt(2, 2, 2)->Position() - restOfBody).Length(), 1e-9);
        EXPECT_EQ(loose->RegionCount(), 1);
    }
}

TEST(ShapeMatch, LeastSquaresFallsBackOnFlatRegions) {
    // A single row along x: the y and z gradient columns are zero, so the least-squares regions
    // take the averaged-gradient rotation instead of inverting a singular matrix.
    auto lsq = MakeBody(5, 1, 1, 2, Vector3(10, 10, 10), Vector3(), nullptr, true);
    auto avg = MakeBody(5, 1, 1, 2, Vector3(10, 10, 10), Vector3(), nullptr, false);
    const Matrix3 bend = RotationAbout(Vector3(0, 0, 1), 0.4);
    for (Body* b : {lsq.get(), avg.get()}) {
        Pose(*b, [&](const Vector3& q) { return bend * q + Vector3(0, q.x * q.x * 0.01, 0); });
        b->ShapeMatch();
    }
    for (size_t n = 0; n < lsq->regions.size(); ++n) {
        EXPECT_TRUE(lsq->regions[n].rotation.IsFinite());
        EXPECT_EQ(lsq->regions[n].rotation, avg->regions[n].rotation);
        EXPECT_EQ(lsq->terminals[n].Position(), avg->terminals[n].Position());
    }
}

TEST(ShapeMatch, ModeSwitchedBackAndForthSolvesAsIfBuiltThatWay) {
    // The settings panel switches the solver of a running body. Each switch sizes the body's
    // rows for the new mode at once, so the steps after it allocate nothing, and every solve
    // gives the very bits of a body built in that mode from the same positions and links. A
    // link is cut while the body solves averaged, so the least-squares solve after it must not
    // reuse what it kept from before the cut.
    const Matrix3 twist = RotationAbout(Vector3(1, 2, 0.5), 0.3);
    auto switched = MakeBody(4, 3, 3, 2);
    Pose(*switched, [&](const Vector3& q) { return twist * q + Vector3(q.y * q.z * 0.02, 0, q.x * 0.1); });
    int stage = 0;
    for (bool full : {true, false, false, true, true, false, true}) {
        SCOPED_TRACE(testing::Message() << "stage " << stage << (full ? ": least squares" : ": averaged"));
        switched->SetFullShapeMatching(full);
        if (stage == 2) CutLink(switched->TerminalAt(1, 1, 1), Physics::kPlusY);
        auto native = MakeBody(4, 3, 3, 2, Vector3(10, 10, 10), Vector3(), nullptr, full);
        for (size_t n = 0; n < native->terminals.size(); ++n)
            native->terminals[n].Position() = switched->terminals[n].Position();
        if (stage >= 2) CutLink(native->TerminalAt(1, 1, 1), Physics::kPlusY);
        native->ShapeMatch();
#ifndef GHOULFALL_SANITIZE
        const long before = CountingAllocator::Count();
#endif
        switched->ShapeMatch();
#ifndef GHOULFALL_SANITIZE
        EXPECT_EQ(CountingAllocator::Count() - before, 0);
#endif
        for (size_t n = 0; n < native->terminals.size(); ++n) {
            ASSERT_EQ(switched->terminals[n].Position(), native->terminals[n].Position()) << n;
            ASSERT_EQ(switched->regions[n].rotation, native->regions[n].rotation) << n;
        }
        // A new deformation for the next stage, the same for any mode.
        Pose(*switched, [&](const Vector3& q) { return twist * q + Vector3(0, 0.03 * stage * q.x, 0); });
        ++stage;
    }
}

TEST(ShapeMatch, ModeSetDirectlyAfterBuildSolvesAsIfBuiltThatWay) {
    // A caller that sets the field itself instead of calling SetFullShapeMatching: the next
    // solve sizes the rows for the mode and gives the very positions of a body built that way;
    // the solves after it allocate nothing.
    const Matrix3 twist = RotationAbout(Vector3(1, 2, 0.5), 0.3);
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "to least squares" : "to averaged");
        auto native = MakeBody(4, 3, 3, 2, Vector3(10, 10, 10), Vector3(), nullptr, full);
        auto switched = MakeBody(4, 3, 3, 2, Vector3(10, 10, 10), Vector3(), nullptr, !full);
        switched->fullShapeMatching = full;
        for (int solve = 0; solve < 2; ++solve) {
            for (Body* b : {native.get(), switched.get()})
                Pose(*b, [&](const Vector3& q) { return twist * q + Vector3(q.y * q.z * 0.02, 0, q.x * 0.1 * solve); });
            native->ShapeMatch();
#ifndef GHOULFALL_SANITIZE
            const long before = CountingAllocator::Count();
#endif
            switched->ShapeMatch();
#ifndef GHOULFALL_SANITIZE
            if (solve > 0) EXPECT_EQ(CountingAllocator::Count() - before, 0);
#endif
            for (size_t n = 0; n < native->terminals.size(); ++n) {
                EXPECT_EQ(switched->terminals[n].Position(), native->terminals[n].Position()) << n;
                EXPECT_EQ(switched->regions[n].rotation, native->regions[n].rotation) << n;
            }
        }
    }
}

TEST(ShapeMatch, WidthSetOutsideItsRangeAfterBuildIsRejected) {
    // Region counts grow as 7 to the width, so a width Build would refuse must not be solved
    // either: the solve refuses it before changing anything, and works again once it is valid.
    for (int width : {-1, 12}) {
        auto body = MakeBody(3, 3, 3, 2);
        Pose(*body, [](const Vector3& q) { return Vector3(q.x * 1.2, q.y, q.z); });
        const std::vector<Vector3> before = Positions(*body);
        const Matrix3 rotation = body->regions[13].rotation;
        body->neighborhoodWidth = width;
        try {
            body->ShapeMatch();
            ADD_FAILURE() << "width " << width << " solved";
        } catch (const Physics::PhysicsException& e) {
            EXPECT_NE(std::string(e.what()).find("neighborhoodWidth"), std::string::npos);
        }
        EXPECT_EQ(MaxDistance(*body, before), 0.0);
        EXPECT_EQ(body->regions[13].rotation, rotation);
        body->neighborhoodWidth = 2;
        body->ShapeMatch();
        EXPECT_GT(MaxDistance(*body, before), 0.1);
    }
}
