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
                for (const Physics::Terminal* n : t.neighbor) s.push_back(n ? 1.0 : 0.0);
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
                    for (const Physics::Terminal* n : t.neighbor) links[avx2] += n != nullptr;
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
