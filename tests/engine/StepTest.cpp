// Whole-step properties: the step allocates nothing and is bit-for-bit repeatable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "Body.h"
#include "EngineTestSupport.h"
#include "Fracture.h"
#include "ThreadCount.h"
#include "World.h"

using EngineTest::MakeBody;
using Physics::Body;
using Physics::Vector3;

namespace {

// Two soft bodies, one in each solver mode, fall on a floor and onto each other, with
// collisions and fracture on.
struct Scene {
    Physics::World world;
    EngineTest::ConstantPush gravity{Vector3(0, -0.2, 0)};
    EngineTest::FloorPlane floor{0.0};
    std::unique_ptr<Body> a, b;

    explicit Scene(int width = 2) {
        a = MakeFracturing(4, 4, 4, Vector3(0, 20, 0), false, width);
        b = MakeFracturing(3, 3, 3, Vector3(12, 70, 5), true, width);
        world.AddBody(a.get());
        world.AddBody(b.get());
        world.AddEnvironmentForce(&gravity);
        world.AddEnvironmentForce(&floor);
    }

    static std::unique_ptr<Body> MakeFracturing(int w, int h, int d, Vector3 origin, bool full, int width) {
        return MakeBody(w, h, d, width, Vector3(10, 10, 10), origin, nullptr, full, [](Body& body) {
            body.restLengthMultMin = 0.7;
            body.restLengthMultMax = 1.3;
            body.angleDifMax = 1.0;
            body.collisionsEnabled = true;
        });
    }

    std::vector<double> State() const {
        std::vector<double> s;
        for (const Body* body : {a.get(), b.get()})
            for (const Physics::Terminal& t : body->terminals) {
                for (const Vector3& v : {t.Position(), t.PreviousPosition()}) {
                    s.push_back(v.x);
                    s.push_back(v.y);
                    s.push_back(v.z);
                }
                for (const Physics::Terminal* n : t.Neighbors()) s.push_back(n ? 1.0 : 0.0);
            }
        return s;
    }
};

}  // namespace

TEST(WorldStep, AllocatesNothing) {
#ifdef GHOULFALL_SANITIZE
    GTEST_SKIP() << "counts allocations through a replaced operator new";
#endif
    // At one thread: the pool's workers take records of their own whenever they first get
    // work, which is the pool's doing at some step, not the step's; the step does the same
    // work in the same pieces at every thread count.
    Physics::ThreadLimit limit(1);
    limit.Run([] {
        Scene scene;
        scene.world.Update();
        const long before = CountingAllocator::Count();
        for (int step = 0; step < 50; ++step) scene.world.Update();
        EXPECT_EQ(CountingAllocator::Count() - before, 0);
        // The counter itself works: building a body allocates.
        auto probe = MakeBody(2, 2, 2);
        EXPECT_GT(CountingAllocator::Count() - before, 0);
    });
}

TEST(WorldStep, RepeatsBitForBit) {
    auto run = [] {
        Scene scene;
        for (int step = 0; step < 1000; ++step) scene.world.Update();
        return scene.State();
    };
    const std::vector<double> first = run();
    const std::vector<double> second = run();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(double)), 0);

    // The scene did something worth repeating: the bodies fell onto the floor and stayed finite.
    Scene fresh;
    const std::vector<double> start = fresh.State();
    EXPECT_NE(std::memcmp(first.data(), start.data(), first.size() * sizeof(double)), 0);
    for (double v : first) ASSERT_TRUE(std::isfinite(v));
}

// The AVX2 copies of the hot loops and the plain path must give the same bits: the same scene,
// stepped on each path in turn, through landing, collisions and fracture.
TEST(WorldStep, EveryVectorPathGivesTheSameBits) {
    if (!Physics::ProcessorHasAvx2()) GTEST_SKIP() << "this processor has no AVX2: only the plain path runs here";
    int links[2] = {0, 0};
    for (int width : {1, 2, 3}) {
        SCOPED_TRACE("width " + std::to_string(width));
        auto run = [&](bool avx2) {
            EngineTest::VectorPath path(avx2);
            EXPECT_TRUE(path.Taken());
            Scene scene(width);
            for (int step = 0; step < 400; ++step) scene.world.Update();
            for (const Body* body : {scene.a.get(), scene.b.get()})
                for (const Physics::Terminal& t : body->terminals)
                    for (const Physics::Terminal* n : t.Neighbors()) links[avx2] += n != nullptr;
            return scene.State();
        };
        const std::vector<double> plain = run(false);
        const std::vector<double> wide = run(true);
        ASSERT_EQ(plain.size(), wide.size());
        for (size_t n = 0; n < plain.size(); ++n)
            ASSERT_EQ(std::memcmp(&plain[n], &wide[n], sizeof(double)), 0) << "value " << n << ": " << plain[n]
                                                                             << " vs " << wide[n];
    }
    // Links were cut on the way (the two whole lattices hold 2 * (144 + 54) link ends at each
    // width), so fracture ran on both paths.
    EXPECT_EQ(links[0], links[1]);
    EXPECT_LT(links[0], 3 * 2 * (144 + 54));
}

TEST(WorldStep, DroppedBodyComesToRestKeepingItsShape) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "least squares" : "averaged");
        Physics::World world;
        EngineTest::ConstantPush gravity(Vector3(0, -0.2, 0));
        EngineTest::FloorPlane floor(0.0);
        auto body = MakeBody(4, 4, 4, 2, Vector3(10, 10, 10), Vector3(0, 20, 0), nullptr, full);
        world.AddBody(body.get());
        world.AddEnvironmentForce(&gravity);
        world.AddEnvironmentForce(&floor);
        for (int step = 0; step < 600; ++step) world.Update();
        double low = 1e9, high = -1e9, speed = 0;
        for (const Physics::Terminal& t : body->terminals) {
            low = std::min(low, t.Position().y);
            high = std::max(high, t.Position().y);
            speed = std::max(speed, (t.Position() - t.PreviousPosition()).Length());
        }
        EXPECT_NEAR(low, 0.0, 1.5);         // resting on the floor
        EXPECT_GT(high - low, 25.0);        // sagging a little under its weight, not flattened
        EXPECT_LT(high - low, 30.5);
        EXPECT_LT(speed, 0.05);             // and at rest
    }
}

namespace {

// Cuts and restores links from inside a step, as the weapon and the slicers do, at scripted
// steps: both ends, one end only, a cut restored before the solve sees it, a relink of a
// terminal, a cut as a failed fracture test makes it. Bodies a (averaged) and b (least squares).
class Scissors : public Physics::EnvironmentForce {
public:
    Body* a = nullptr;
    Body* b = nullptr;
    int step = 0;

    void Update() override { ++step; }
    void Apply(Body* body) override {
        using namespace Physics;
        if (body == a) {
            if (step == 5) CutBoth(body->TerminalAt(1, 1, 1), kPlusX);
            if (step == 9) body->TerminalAt(2, 2, 2)->Unlink(kMinusY);
            if (step == 13) {
                Terminal* t = body->TerminalAt(3, 1, 2);
                Terminal* u = t->Neighbor(kPlusZ);
                CutBoth(t, kPlusZ);
                t->SetNeighbor(kPlusZ, u);
                u->SetNeighbor(kMinusZ, t);
            }
            if (step == 21) body->LinkTerminal(body->TerminalAt(1, 1, 1));
        }
        if (body == b) {
            if (step == 13) {
                Terminal* t = body->TerminalAt(1, 2, 1);
                Terminal* u = t->Neighbor(kMinusX);
                t->Unlink(kMinusX);
                t->SetNeighbor(kMinusX, u);
            }
            if (step == 17) {
                CutBoth(body->TerminalAt(1, 1, 1), kPlusY);
                body->TerminalAt(2, 2, 1)->Unlink(kPlusX);
            }
            if (step == 25) CutLink(body->TerminalAt(0, 0, 0), kPlusZ);
        }
        // A twist that keeps the bodies deformed, so every solve has work to do.
        for (Terminal& t : body->terminals) t.Displacement() += Vector3(0.02 * t.RestPosition().y, 0, -0.015 * t.RestPosition().x);
    }

private:
    static void CutBoth(Physics::Terminal* t, int direction) {
        Physics::Terminal* u = t->Neighbor(direction);
        t->Unlink(direction);
        u->Unlink(Physics::Opposite(direction));
    }
};

uint64_t PositionHash(const std::vector<const Body*>& bodies) {
    uint64_t h = 1469598103934665603ull;
    for (const Body* body : bodies)
        for (const Physics::Terminal& t : body->terminals)
            for (double v : {t.Position().x, t.Position().y, t.Position().z}) {
                uint64_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                for (int byte = 0; byte < 8; ++byte) h = (h ^ (bits >> (8 * byte) & 0xff)) * 1099511628211ull;
            }
    return h;
}

}  // namespace

// Every change of a link between two solves reaches the next solve: the positions after a
// script of cuts and restorations made during steps are the very bits they were when the
// solve found changed links by comparing every terminal's links with its own table each step
// (the hashes below were taken from that solve, at widths 1 to 3).
TEST(WorldStep, LinksChangedDuringStepsReachTheNextSolve) {
    struct Case {
        int width;
        uint64_t hash;
    };
    const Case cases[] = {
        {1, 8638410568023660804ull}, {2, 6809652557386052558ull}, {3, 3192341268226556465ull}};
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        Physics::World world;
        Scissors scissors;
        auto a = MakeBody(5, 4, 4, c.width, Vector3(10, 10, 10), Vector3(0, 0, 0));
        auto b = MakeBody(4, 4, 3, c.width, Vector3(10, 10, 10), Vector3(100, 0, 0), nullptr, true);
        scissors.a = a.get();
        scissors.b = b.get();
        world.AddBody(a.get());
        world.AddBody(b.get());
        world.AddEnvironmentForce(&scissors);
        for (int step = 0; step < 40; ++step) world.Update();
        EXPECT_EQ(PositionHash({a.get(), b.get()}), c.hash) << std::hex << PositionHash({a.get(), b.get()});
    }
}
