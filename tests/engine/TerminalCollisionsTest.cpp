#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "Body.h"
#include "EngineTestSupport.h"
#include "World.h"

using EngineTest::MakeBody;
using Physics::Body;
using Physics::Terminal;
using Physics::Vector3;
using Physics::World;

namespace {

std::unique_ptr<Body> Ball(Vector3 at, double spacing = 10.0) {
    auto body = MakeBody(1, 1, 1, 0, Vector3(spacing, spacing, spacing), at);
    body->collisionsEnabled = true;
    return body;
}

void ExpectVectorNear(const Vector3& expected, const Vector3& actual, double tol = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace

TEST(TerminalCollisions, PairsArePushedApartByHalfTheOverlap) {
    struct Case {
        const char* name;
        Vector3 a, b;
        double push;  // how far each moves away from the other
    };
    const double nudge = 1e-9;
    const Case cases[] = {
        {"8 apart", Vector3(0, 0, 0), Vector3(8, 0, 0), 1.0},
        {"exactly touching", Vector3(0, 0, 0), Vector3(10, 0, 0), 0.0},
        {"a hair closer", Vector3(0, 0, 0), Vector3(10 - nudge, 0, 0), nudge / 2},
        {"same position", Vector3(3, 3, 3), Vector3(3, 3, 3), 0.0},
        {"across the origin", Vector3(-3, 0, 0), Vector3(4, 0, 0), 1.5},
        {"negative cells", Vector3(-95, 0, 0), Vector3(-103, 0, 0), 1.0},
        {"far out, neighbouring cells", Vector3(1000, 0, 0), Vector3(1009, 0, 0), 0.5},
        {"diagonal", Vector3(0, 0, 0), Vector3(4, 4, 4), (10 - std::sqrt(48.0)) / 2},
        {"same bucket, far apart", Vector3(0, 0, 0), Vector3(200, 0, 0), 0.0},
        {"beyond the cell range", Vector3(1e12, 0, 0), Vector3(1e12 + 8, 0, 0), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto a = Ball(c.a), b = Ball(c.b);
        world.AddBody(a.get());
        world.AddBody(b.get());
        ASSERT_EQ(world.grid.cellSize, 10.0);
        world.CollideTerminals();
        const Vector3 away = (c.a - c.b).NormalisedCopy();
        ExpectVectorNear(away * c.push, a->terminals[0].displacement, 1e-9 * (1 + std::fabs(c.a.x) * 1e-3));
        ExpectVectorNear(away * -c.push, b->terminals[0].displacement, 1e-9 * (1 + std::fabs(c.a.x) * 1e-3));
        EXPECT_EQ(a->terminals[0].position, c.a);  // the pass moves nothing
    }
}

TEST(TerminalCollisions, EachPairIsPushedOnceWhereverItLies) {
    // A pair slides along a line through negative and positive cells on every axis, across
    // many bucket boundaries, and must get exactly one push at every stop: a bucket walked
    // twice from one terminal would double it. Fewer buckets than the three cells of a block
    // per axis fold whole blocks onto a few buckets.
    const Vector3 offsets[] = {Vector3(8, 0, 0), Vector3(0, -8, 0), Vector3(0, 0, 8), Vector3(4.6, -4.6, 4.6)};
    for (int32_t buckets : {20, 3, 2, 1}) {
        SCOPED_TRACE(std::to_string(buckets) + " buckets per axis");
        World world;
        world.grid.cellsX = world.grid.cellsY = world.grid.cellsZ = buckets;
        auto a = Ball(Vector3()), b = Ball(Vector3());
        world.AddBody(a.get());
        world.AddBody(b.get());
        Terminal& ta = a->terminals[0];
        Terminal& tb = b->terminals[0];
        int stops = 0, wrong = 0;
        std::string first;
        for (int step = 0; step <= 400; ++step) {
            const double s = -265.0 + 1.3 * step;
            const Vector3 base(s, -s - 4.1, 0.9 * s + 2.7);
            for (const Vector3& offset : offsets) {
                ta.position = base;
                tb.position = base + offset;
                ta.displacement = tb.displacement = Vector3();
                world.CollideTerminals();
                const Vector3 expected = offset.NormalisedCopy() * (-(10.0 - offset.Length()) / 2);
                ++stops;
                if ((ta.displacement - expected).Length() > 1e-9 || (tb.displacement + expected).Length() > 1e-9) {
                    if (wrong++ == 0)
                        first = "pair at (" + std::to_string(base.x) + ", " + std::to_string(base.y) + ", " +
                                std::to_string(base.z) + ") pushed by " + std::to_string(ta.displacement.Length()) +
                                " instead of " + std::to_string(expected.Length());
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << stops << " stops; first: " << first;
    }
}

TEST(TerminalCollisions, StepMovesTwoBallsApart) {
    World world;
    auto a = Ball(Vector3(0, 0, 0)), b = Ball(Vector3(8, 0, 0));
    world.AddBody(a.get());
    world.AddBody(b.get());
    world.Update();
    EXPECT_EQ(a->terminals[0].position, Vector3(-1, 0, 0));
    EXPECT_EQ(b->terminals[0].position, Vector3(9, 0, 0));
}

TEST(TerminalCollisions, DisabledBodiesPassThrough) {
    World world;
    auto a = Ball(Vector3(0, 0, 0)), b = Ball(Vector3(5, 0, 0)), c = Ball(Vector3(0, 5, 0));
    b->collisionsEnabled = false;
    world.AddBody(a.get());
    world.AddBody(b.get());
    world.CollideTerminals();
    EXPECT_EQ(a->terminals[0].displacement, Vector3());
    EXPECT_EQ(b->terminals[0].displacement, Vector3());
    world.AddBody(c.get());  // an enabled partner is still pushed
    world.CollideTerminals();
    EXPECT_NE(a->terminals[0].displacement, Vector3());
    EXPECT_EQ(b->terminals[0].displacement, Vector3());
}

TEST(TerminalCollisions, SelfCollisionSkipsLatticeNearTerminals) {
    // A row bent back on itself: terminal i lies 8 from terminal 0.
    for (int i : {4, 5, 6, 7}) {
        World world;
        auto row = MakeBody(8, 1, 1, 0);
        row->collisionsEnabled = true;
        world.AddBody(row.get());
        Terminal* t = row->TerminalAt(i, 0, 0);
        t->position = row->TerminalAt(0, 0, 0)->position + Vector3(0, 8, 0);
        world.CollideTerminals();
        const bool pushed = row->TerminalAt(0, 0, 0)->displacement != Vector3();
        EXPECT_EQ(pushed, i > 5) << "lattice distance " << i;
        if (pushed) ExpectVectorNear(Vector3(0, 1, 0), t->displacement);
    }
}

TEST(TerminalCollisions, SurfaceRuleIsDecidedByTheHandlingBody) {
    // Body `fine` has spacing 8 (radius 8) so Build clears its surfaceCollisions.
    for (bool fineFirst : {true, false}) {
        World world;
        auto fine = MakeBody(3, 3, 3, 0, Vector3(8, 8, 8));
        fine->collisionsEnabled = true;
        ASSERT_FALSE(fine->surfaceCollisions);
        auto ball = Ball(Vector3(-10, 0, 0));  // near fine's (0, 0, 0) surface corner
        ASSERT_TRUE(ball->surfaceCollisions);
        if (fineFirst) {
            world.AddBody(fine.get());
            world.AddBody(ball.get());
        } else {
            world.AddBody(ball.get());
            world.AddBody(fine.get());
        }
        world.CollideTerminals();
        // Both are surface terminals: the first body in the world handles the pair.
        EXPECT_EQ(ball->terminals[0].displacement == Vector3(), fineFirst);
    }
    // A surface terminal against an inner one is separated even when the handler says no.
    World world;
    auto fine = MakeBody(3, 3, 3, 0, Vector3(8, 8, 8));
    fine->collisionsEnabled = true;
    auto ball = Ball(Vector3(8, 8, 8) + Vector3(0, 0, 1));  // on fine's inner terminal
    world.AddBody(fine.get());
    world.AddBody(ball.get());
    ASSERT_FALSE(fine->TerminalAt(1, 1, 1)->surface);
    world.CollideTerminals();
    EXPECT_GT(ball->terminals[0].displacement.z, 0.0);
    EXPECT_LT(fine->TerminalAt(1, 1, 1)->displacement.z, 0.0);
}

TEST(TerminalCollisions, DegenerateSetups) {
    {   // Zero spacing: radius-0 terminals, cell size 0; nothing divides by it.
        World world;
        auto a = Ball(Vector3(0, 0, 0), 0.0), b = Ball(Vector3(0, 0, 0), 0.0);
        world.AddBody(a.get());
        world.AddBody(b.get());
        EXPECT_EQ(world.grid.cellSize, 0.0);
        world.Update();
        EXPECT_EQ(a->terminals[0].position, Vector3());
        EXPECT_EQ(b->terminals[0].position, Vector3());
    }
    {   // A body added twice takes part once in the pass (no cyclic chain, no double push).
        World world;
        auto a = Ball(Vector3(0, 0, 0)), b = Ball(Vector3(8, 0, 0));
        world.AddBody(a.get());
        world.AddBody(b.get());
        world.AddBody(a.get());
        world.CollideTerminals();
        ExpectVectorNear(Vector3(-1, 0, 0), a->terminals[0].displacement);
        ExpectVectorNear(Vector3(1, 0, 0), b->terminals[0].displacement);
    }
    {   // Negative spacing gives a negative radius, which never pulls terminals together.
        World world;
        auto a = Ball(Vector3(0, 0, 0), -20.0), b = Ball(Vector3(1, 0, 0), 10.0);
        world.AddBody(a.get());
        world.AddBody(b.get());
        world.CollideTerminals();
        ASSERT_EQ(a->terminals[0].radius, -20.0);
        EXPECT_EQ(a->terminals[0].displacement, Vector3());
        EXPECT_EQ(b->terminals[0].displacement, Vector3());
    }
}
