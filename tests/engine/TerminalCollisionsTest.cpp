#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Body.h"
#include "EngineTestSupport.h"
#include "ThreadCount.h"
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
        ExpectVectorNear(away * c.push, a->terminals[0].Displacement(), 1e-9 * (1 + std::fabs(c.a.x) * 1e-3));
        ExpectVectorNear(away * -c.push, b->terminals[0].Displacement(), 1e-9 * (1 + std::fabs(c.a.x) * 1e-3));
        EXPECT_EQ(a->terminals[0].Position(), c.a);  // the pass moves nothing
    }
}

TEST(TerminalCollisions, EachPairIsPushedOnceWhereverItLies) {
    // A pair slides along a line through negative and positive cells on every axis, across
    // many cell boundaries, and must get exactly one push at every stop: a slot walked twice
    // from one terminal would double it. A table of two slots folds the 27 cells of a block
    // onto both slots; a large one keeps them apart.
    const Vector3 offsets[] = {Vector3(8, 0, 0), Vector3(0, -8, 0), Vector3(0, 0, 8), Vector3(4.6, -4.6, 4.6)};
    for (size_t room : {size_t(2), size_t(16), size_t(4096)}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " terminals");
        World world;
        world.grid.Reserve(room);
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
                ta.Position() = base;
                tb.Position() = base + offset;
                ta.Displacement() = tb.Displacement() = Vector3();
                world.CollideTerminals();
                const Vector3 expected = offset.NormalisedCopy() * (-(10.0 - offset.Length()) / 2);
                ++stops;
                if ((ta.Displacement() - expected).Length() > 1e-9 || (tb.Displacement() + expected).Length() > 1e-9) {
                    if (wrong++ == 0)
                        first = "pair at (" + std::to_string(base.x) + ", " + std::to_string(base.y) + ", " +
                                std::to_string(base.z) + ") pushed by " + std::to_string(ta.Displacement().Length()) +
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
    EXPECT_EQ(a->terminals[0].Position(), Vector3(-1, 0, 0));
    EXPECT_EQ(b->terminals[0].Position(), Vector3(9, 0, 0));
}

TEST(TerminalCollisions, DisabledBodiesPassThrough) {
    World world;
    auto a = Ball(Vector3(0, 0, 0)), b = Ball(Vector3(5, 0, 0)), c = Ball(Vector3(0, 5, 0));
    b->collisionsEnabled = false;
    world.AddBody(a.get());
    world.AddBody(b.get());
    world.CollideTerminals();
    EXPECT_EQ(a->terminals[0].Displacement(), Vector3());
    EXPECT_EQ(b->terminals[0].Displacement(), Vector3());
    world.AddBody(c.get());  // an enabled partner is still pushed
    world.CollideTerminals();
    EXPECT_NE(a->terminals[0].Displacement(), Vector3());
    EXPECT_EQ(b->terminals[0].Displacement(), Vector3());
}

TEST(TerminalCollisions, SelfCollisionSkipsLatticeNearTerminals) {
    // A row bent back on itself: terminal i lies 8 from terminal 0.
    for (int i : {4, 5, 6, 7}) {
        World world;
        auto row = MakeBody(8, 1, 1, 0);
        row->collisionsEnabled = true;
        world.AddBody(row.get());
        Terminal* t = row->TerminalAt(i, 0, 0);
        t->Position() = row->TerminalAt(0, 0, 0)->Position() + Vector3(0, 8, 0);
        world.CollideTerminals();
        const bool pushed = row->TerminalAt(0, 0, 0)->Displacement() != Vector3();
        EXPECT_EQ(pushed, i > 5) << "lattice distance " << i;
        if (pushed) ExpectVectorNear(Vector3(0, 1, 0), t->Displacement());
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
        EXPECT_EQ(ball->terminals[0].Displacement() == Vector3(), fineFirst);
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
    EXPECT_GT(ball->terminals[0].Displacement().z, 0.0);
    EXPECT_LT(fine->TerminalAt(1, 1, 1)->Displacement().z, 0.0);
}

TEST(TerminalCollisions, DegenerateSetups) {
    {   // Zero spacing: radius-0 terminals, cell size 0; nothing divides by it.
        World world;
        auto a = Ball(Vector3(0, 0, 0), 0.0), b = Ball(Vector3(0, 0, 0), 0.0);
        world.AddBody(a.get());
        world.AddBody(b.get());
        EXPECT_EQ(world.grid.cellSize, 0.0);
        world.Update();
        EXPECT_EQ(a->terminals[0].Position(), Vector3());
        EXPECT_EQ(b->terminals[0].Position(), Vector3());
    }
    {   // A body added twice takes part once in the pass (no cyclic chain, no double push).
        World world;
        auto a = Ball(Vector3(0, 0, 0)), b = Ball(Vector3(8, 0, 0));
        world.AddBody(a.get());
        world.AddBody(b.get());
        world.AddBody(a.get());
        world.CollideTerminals();
        ExpectVectorNear(Vector3(-1, 0, 0), a->terminals[0].Displacement());
        ExpectVectorNear(Vector3(1, 0, 0), b->terminals[0].Displacement());
    }
    {   // Negative spacing gives a negative radius, which never pulls terminals together.
        World world;
        auto a = Ball(Vector3(0, 0, 0), -20.0), b = Ball(Vector3(1, 0, 0), 10.0);
        world.AddBody(a.get());
        world.AddBody(b.get());
        world.CollideTerminals();
        ASSERT_EQ(a->terminals[0].Radius(), -20.0);
        EXPECT_EQ(a->terminals[0].Displacement(), Vector3());
        EXPECT_EQ(b->terminals[0].Displacement(), Vector3());
    }
}

namespace {

// The pass written out plainly over every pair, as the reference for which pushes are made
// and in which order they are added: terminals in pair order (bodies as listed, terminals by
// index), the 27 cells of the terminal's block in loop order, and within a cell its partners
// in decreasing pair order. With `ascending` the partners of a cell come in increasing order
// instead, which must change some sum in the last bit for the fixture to pin the order down.
// Cells are the grid's (the position over the cell size, truncated, and clamped so that runaway
// and NaN positions get a cell too). Returns the number of pushes.
int ReferencePass(const std::vector<Body*>& bodies, const Physics::TerminalHashGrid& grid, bool ascending = false) {
    std::vector<Terminal*> all;
    for (Body* body : bodies)
        for (Terminal& t : body->terminals) all.push_back(&t);
    // The terminals of every cell in pair order, so that a terminal's partners in a cell are
    // found without testing every terminal's cell.
    using Cell = std::array<int32_t, 3>;
    const auto cellOf = [&grid](const Vector3& p) {
        return Cell{grid.CellCoordinate(p.x), grid.CellCoordinate(p.y), grid.CellCoordinate(p.z)};
    };
    std::map<Cell, std::vector<size_t>> cells;
    for (size_t a = 0; a < all.size(); ++a) cells[cellOf(all[a]->Position())].push_back(a);
    int pushes = 0;
    for (size_t a = 0; a < all.size(); ++a) {
        Terminal* t = all[a];
        const Body* body = t->body;
        const Cell own = cellOf(t->Position());
        for (int32_t di = -1; di <= 1; ++di)
            for (int32_t dj = -1; dj <= 1; ++dj)
                for (int32_t dk = -1; dk <= 1; ++dk) {
                    const auto found = cells.find(Cell{own[0] + di, own[1] + dj, own[2] + dk});
                    if (found == cells.end()) continue;
                    std::vector<size_t> later;
                    for (size_t b : found->second)
                        if (b > a) later.push_back(b);
                    if (!ascending) std::reverse(later.begin(), later.end());
                    for (size_t b : later) {
                        Terminal* u = all[b];
                        if (u->body == body && std::abs(t->latticeIndex.i - u->latticeIndex.i) +
                                                       std::abs(t->latticeIndex.j - u->latticeIndex.j) +
                                                       std::abs(t->latticeIndex.k - u->latticeIndex.k) <=
                                                   body->selfCollisionSkipDistance)
                            continue;
                        if (!body->surfaceCollisions && t->surface && u->surface) continue;
                        const Vector3 d = t->Position() - u->Position();
                        const double r = t->Radius() + u->Radius();
                        if (!(r > 0.0 && r * r > d.SquaredLength())) continue;
                        double dist = d.Length();
                        if (dist == 0.0) dist = 0.01;
                        const Vector3 push = d * ((r - dist) / dist * 0.5);
                        t->Displacement() += push;
                        u->Displacement() -= push;
                        ++pushes;
                    }
                }
    }
    return pushes;
}

// Bodies jumbled into each other at pseudo-random positions, each terminal with a
// pseudo-random displacement already queued; the same seed gives the same scene.
struct Jumble {
    std::vector<std::unique_ptr<Body>> owned;
    std::vector<Body*> bodies;

    // Everything but the strays lies around `centre`. With `strays`, one more body whose two
    // terminals lie at NaN and far out of the room: the NaN one sits in a cell among the others
    // and spoils its bounds, the far one spreads the occupied cells so wide that the grid hashes
    // them.
    Jumble(uint32_t seed, bool crowded, bool strays = false, Vector3 centre = Vector3()) {
        if (crowded) {
            // Forty balls of radius 5 within 6 of one point: each overlaps most of the others.
            for (int b = 0; b < 40; ++b) owned.push_back(Ball(Vector3()));
        } else {
            // A coarse cube, a fine cube (radius 8, surface pairs skipped) and a long row
            // folded onto itself, overlapping each other across cell boundaries near the origin.
            owned.push_back(MakeBody(4, 3, 3, 0, Vector3(10, 10, 10), Vector3(-20, -15, -12)));
            owned.push_back(MakeBody(3, 3, 3, 0, Vector3(8, 8, 8), Vector3(-4, -9, -7)));
            owned.push_back(MakeBody(12, 1, 1, 0, Vector3(10, 10, 10), Vector3(-30, 4, 0)));
            // A finely latticed cube of radius 1.25, dozens of its terminals to a cell.
            owned.push_back(MakeBody(4, 4, 4, 0, Vector3(2.5, 2.5, 2.5), Vector3(-5, -5, -5)));
        }
        uint32_t state = seed;
        const auto next = [&state](double amplitude) {
            state = state * 1664525u + 1013904223u;
            return amplitude * (static_cast<double>(state >> 8) / 8388608.0 - 1.0);
        };
        for (auto& body : owned) {
            body->collisionsEnabled = true;
            const double jiggle = crowded ? 6 : body->terminals[0].Radius() < 2 ? 0.4 : 3;
            for (Terminal& t : body->terminals) {
                t.Position() += centre + Vector3(next(jiggle), next(jiggle), next(jiggle));
                t.Displacement() = Vector3(next(0.1), next(0.1), next(0.1));
            }
            bodies.push_back(body.get());
        }
        if (!crowded) {
            // Fold the row: its far end comes back along the middle of the fine cube.
            Body& row = *owned[2];
            for (int i = 6; i < 12; ++i)
                row.TerminalAt(i, 0, 0)->Position() = centre + Vector3(60 - 8.5 * i, 2 + next(1), 5 + next(1));
        }
        if (strays) {
            owned.push_back(MakeBody(2, 1, 1, 0, Vector3(10, 10, 10)));
            Body& stray = *owned.back();
            stray.collisionsEnabled = true;
            stray.terminals[0].Position() = Vector3(std::nan(""), 1, 2);
            stray.terminals[1].Position() = Vector3(3e9, -1e12, 5);
            bodies.push_back(&stray);
        }
    }
};

}  // namespace

TEST(TerminalCollisions, PushesAreAddedInAFixedOrder) {
    // The pass finds its pairs cell pair by cell pair, testing candidates one by one or several
    // at a time, with its cells numbered over their box or hashed, and, when more pairs overlap
    // than its list holds, terminal by terminal: every way, every displacement must be bit for
    // bit the sum the plain pass over all pairs makes, pushes added in the same order.
    struct Case {
        const char* name;
        bool crowded, strays;
        Vector3 centre;
    };
    const Case cases[] = {
        {"a few pushes per terminal", false, false, Vector3()},
        {"a few pushes per terminal, with stray terminals", false, true, Vector3()},
        // Off the origin's double-width cells, each cell has many occupied neighbours.
        {"a few pushes per terminal, around a corner of eight cells", false, false, Vector3(10, -10, 10)},
        // Cell 0 spans two cell sizes: around the origin most balls share it.
        {"crowded: more pairs than four per terminal, most in one cell", true, false, Vector3()},
        // Around a corner of eight cells, each cell has many occupied neighbours.
        {"crowded around a corner of eight cells", true, false, Vector3(10, -10, 10)},
    };
    bool skippedWide = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool wide : {true, false}) {
            SCOPED_TRACE(wide ? "several at a time (AVX2)" : "one by one");
            // The wide tests run only on the AVX2 copies; where there are none they are skipped
            // below rather than quietly run one by one.
            EngineTest::VectorPath path(wide);
            if (!path.Taken()) {
                skippedWide = true;
                continue;
            }
            for (uint32_t seed : {1u, 2u, 3u}) {
                SCOPED_TRACE("seed " + std::to_string(seed));
                Jumble tested(seed, c.crowded, c.strays, c.centre), reference(seed, c.crowded, c.strays, c.centre),
                    reordered(seed, c.crowded, c.strays, c.centre);
                World world;
                world.wideCandidateTests = wide;
                for (Body* body : tested.bodies) world.AddBody(body);
                world.CollideTerminals();
                // The fixture must take the path it names.
                EXPECT_EQ(world.grid.Boxed(), !c.strays);
                const int pushes = ReferencePass(reference.bodies, world.grid);
                ReferencePass(reordered.bodies, world.grid, true);
                size_t terminals = 0, orderMatters = 0;
                for (size_t b = 0; b < tested.bodies.size(); ++b)
                    for (size_t n = 0; n < tested.bodies[b]->terminals.size(); ++n) {
                        ++terminals;
                        const Vector3& expected = reference.bodies[b]->terminals[n].Displacement();
                        EXPECT_EQ(tested.bodies[b]->terminals[n].Displacement(), expected)
                            << "body " << b << " terminal " << n;
                        if (reordered.bodies[b]->terminals[n].Displacement() != expected) ++orderMatters;
                    }
                // ... and one where the order shows.
                EXPECT_GT(orderMatters, 0u);
                if (c.crowded)
                    EXPECT_GT(static_cast<size_t>(pushes), 4 * terminals);
                else
                    EXPECT_LE(static_cast<size_t>(pushes), 4 * terminals);
                EXPECT_GT(pushes, 20);
            }
        }
    }
    if (skippedWide) GTEST_SKIP() << "this processor has no AVX2: the pairs were found one by one only";
}

namespace {

// Scenes of separate bodies for the pass's first sorting-out: each makes the same bodies again
// for the reference, and places them by `place` (body index, terminal) after they are built.
struct Scene {
    const char* name;
    std::vector<std::unique_ptr<Body>> (*make)();
    size_t terminalsInPass;  // how many terminals the pass must sort into the grid
    bool pushes;             // whether any pair touches
};

Vector3 Rotated(const Vector3& v) {  // 40 degrees about (1, 2, 3), then 70 about z
    const Vector3 axis = Vector3(1, 2, 3).NormalisedCopy();
    const double c = std::cos(0.7), s = std::sin(0.7);
    const Vector3 r = v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1 - c));
    const double c2 = std::cos(1.2), s2 = std::sin(1.2);
    return Vector3(c2 * r.x - s2 * r.y, s2 * r.x + c2 * r.y, r.z);
}

std::unique_ptr<Body> Cube(int size, Vector3 origin, int skip = 5) {
    auto body = MakeBody(size, size, size, 0, Vector3(10, 10, 10), Vector3());
    body->collisionsEnabled = true;
    body->selfCollisionSkipDistance = skip;
    uint32_t state = 7;
    for (Terminal& t : body->terminals) {
        state = state * 1664525u + 1013904223u;
        const double wobble = 0.6 * (static_cast<double>(state >> 8) / 16777216.0 - 0.5);
        t.Position() = Rotated(t.RestPosition()) + origin + Vector3(wobble, -wobble, 0.5 * wobble);
    }
    return body;
}

std::vector<std::unique_ptr<Body>> One(std::unique_ptr<Body> a) {
    std::vector<std::unique_ptr<Body>> v;
    v.push_back(std::move(a));
    return v;
}

}  // namespace

TEST(TerminalCollisions, BodiesOutOfEveryonesReachStayOutOfThePass) {
    // A body that cannot touch itself and is out of reach of every other body has no pair, so
    // the pass leaves it out of its grid; every other body, folded, squashed or touching
    // another, must still be pushed exactly as the plain pass over all pairs pushes it.
    const Scene scenes[] = {
        {"a turned cube in free flight", [] { return One(Cube(5, Vector3(3, 4, 5))); }, 0, false},
        {"a row folded back onto itself",
         [] {
             auto row = MakeBody(12, 1, 1, 0, Vector3(10, 10, 10), Vector3());
             row->collisionsEnabled = true;
             for (int i = 6; i < 12; ++i) row->TerminalAt(i, 0, 0)->Position() = Vector3(110 - 10 * i, 6, 0);
             return One(std::move(row));
         },
         12, true},
        {"a cube squashed flat, near terminals allowed to touch",
         [] {
             auto cube = Cube(4, Vector3(), 1);
             for (Terminal& t : cube->terminals) t.Position().y = 0.25 * t.RestPosition().y;
             return One(std::move(cube));
         },
         64, true},
        {"two cubes a little more than a diameter apart",
         [] {
             std::vector<std::unique_ptr<Body>> v;
             v.push_back(Cube(3, Vector3()));
             v.push_back(Cube(3, Vector3(200, 0, 0)));
             for (Terminal& t : v[1]->terminals) t.Position() = t.RestPosition() + Vector3(31, 0, 0);
             for (Terminal& t : v[0]->terminals) t.Position() = t.RestPosition();
             return v;
         },
         0, false},
        {"two cubes touching, a third far off",
         [] {
             std::vector<std::unique_ptr<Body>> v;
             v.push_back(Cube(3, Vector3(500, 0, 0)));
             v.push_back(Cube(3, Vector3()));
             v.push_back(Cube(3, Vector3()));
             for (Terminal& t : v[1]->terminals) t.Position() = t.RestPosition();
             for (Terminal& t : v[2]->terminals) t.Position() = t.RestPosition() + Vector3(27, 3, -2);
             return v;
         },
         54, true},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        auto tested = scene.make();
        auto reference = scene.make();
        World world;
        std::vector<Body*> referenceBodies;
        for (auto& body : tested) world.AddBody(body.get());
        for (auto& body : reference) referenceBodies.push_back(body.get());
        world.CollideTerminals();
        EXPECT_EQ(static_cast<size_t>(world.grid.Count()), scene.terminalsInPass);
        const int pushes = ReferencePass(referenceBodies, world.grid);
        EXPECT_EQ(pushes > 0, scene.pushes);
        for (size_t b = 0; b < tested.size(); ++b)
            for (size_t n = 0; n < tested[b]->terminals.size(); ++n)
                EXPECT_EQ(tested[b]->terminals[n].Displacement(), reference[b]->terminals[n].Displacement())
                    << "body " << b << " terminal " << n;
    }
}

namespace {

// A pass large enough for every part of it to be split: 12,096 terminals, a fine cube of 4,096
// (radius 1.25, 64 to a cell) inside a coarse cube of 8,000 (radius 5, one to a cell), both
// jiggled, each terminal with a displacement already queued. With `stray`, one more
// body whose far terminal makes the grid hash its cells.
struct LargeJumble {
    std::vector<std::unique_ptr<Body>> owned;
    std::vector<Body*> bodies;

    explicit LargeJumble(bool stray) {
        owned.push_back(MakeBody(16, 16, 16, 0, Vector3(2.5, 2.5, 2.5), Vector3(-17, -23, -9)));
        owned.push_back(MakeBody(20, 20, 20, 0, Vector3(10, 10, 10), Vector3(-100, -100, -100)));
        if (stray) owned.push_back(MakeBody(2, 1, 1, 0, Vector3(10, 10, 10)));
        uint32_t state = 11;
        const auto next = [&state](double amplitude) {
            state = state * 1664525u + 1013904223u;
            return amplitude * (static_cast<double>(state >> 8) / 8388608.0 - 1.0);
        };
        for (auto& body : owned) {
            body->collisionsEnabled = true;
            const double jiggle = body->terminals[0].Radius() < 2 ? 0.4 : 3;
            for (Terminal& t : body->terminals) {
                t.Position() += Vector3(next(jiggle), next(jiggle), next(jiggle));
                t.Displacement() = Vector3(next(0.1), next(0.1), next(0.1));
            }
            bodies.push_back(body.get());
        }
        if (stray) owned.back()->terminals[1].Position() = Vector3(3e9, -1e12, 5);
    }

    std::vector<Vector3> Displacements() const {
        std::vector<Vector3> d;
        for (const Body* body : bodies)
            for (const Terminal& t : body->terminals) d.push_back(t.Displacement());
        return d;
    }
};

}  // namespace

TEST(TerminalCollisions, LargePassIsTheSameAtEveryThreadCount) {
    // The grid sorts a large pass in pieces side by side and the pushes are added terminal by
    // terminal side by side: at any number of threads each cell must hold its terminals in pair
    // order, and every displacement must be bit for bit the plain pass's sum.
    for (bool stray : {false, true}) {
        SCOPED_TRACE(stray ? "cells hashed" : "cells numbered over their box");
        LargeJumble reference(stray);
        Physics::TerminalHashGrid cells;  // only for the cell size
        cells.cellSize = 10.0;
        const int pushes = ReferencePass(reference.bodies, cells);
        const std::vector<Vector3> expected = reference.Displacements();
        // Enough pairs for every piece to have some, few enough for the pieces' slices.
        EXPECT_GT(pushes, 4000);
        EXPECT_LT(pushes, static_cast<int>(expected.size()));
        for (int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            Physics::ThreadLimit limit(threads);
            LargeJumble tested(stray);
            World world;
            for (Body* body : tested.bodies) world.AddBody(body);
            ASSERT_EQ(world.grid.cellSize, 10.0);
            const std::vector<Vector3> queued = tested.Displacements();
            // Which piece reaches a cell first varies from pass to pass: several passes, each
            // from the same queued displacements.
            for (int pass = 0; pass < 8; ++pass) {
                size_t n = 0;
                for (Body* body : tested.bodies)
                    for (Terminal& t : body->terminals) t.Displacement() = queued[n++];
                limit.Run([&] { world.CollideTerminals(); });
                const Physics::TerminalHashGrid& grid = world.grid;
                ASSERT_EQ(grid.Boxed(), !stray);
                ASSERT_EQ(static_cast<size_t>(grid.Count()), expected.size());
                // Every entry in its own cell, the cells' entries in increasing pair order, and
                // every terminal where Position says.
                for (int32_t c = 0; c < grid.CellCount(); ++c)
                    for (int32_t q = grid.CellBegin(c); q < grid.CellBegin(c + 1); ++q) {
                        const auto& e = grid.Entries()[q];
                        ASSERT_EQ(grid.Position(e.order), q);
                        ASSERT_EQ(grid.CellOf(e.order), c);
                        if (q > grid.CellBegin(c))
                            ASSERT_LT(grid.Entries()[q - 1].order, e.order) << "pass " << pass << ", cell " << c;
                    }
                const std::vector<Vector3> found = tested.Displacements();
                size_t differing = 0;
                for (size_t m = 0; m < found.size(); ++m)
                    differing += std::memcmp(&found[m], &expected[m], sizeof(Vector3)) != 0;
                ASSERT_EQ(differing, 0u) << "pass " << pass;
            }
        }
    }
}
