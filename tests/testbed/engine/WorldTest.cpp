// The testbed world's step: the order of its phases, restarts from rest, repeatability and
// the absence of allocation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "CountingAllocator.h"
#include "TestbedEngineSupport.h"
#include "ThreadCount.h"
#include "testbed/engine/Body.h"
#include "testbed/engine/World.h"

using Physics::Vector3;
using Testbed::Body;
using Testbed::Terminal;
using namespace TestbedEngineTest;

namespace {

// Records, for every Apply, which force saw which body and where that body's first terminal
// stood; then pushes it by `push`.
class RecordingForce : public Testbed::EnvironmentForce {
public:
    struct Call {
        int force;
        const Body* body;
        Vector3 position;
    };
    RecordingForce(int id, std::vector<Call>& calls, Vector3 push) : id_(id), calls_(calls), push_(push) {}
    void Apply(Body& body) override {
        calls_.push_back(Call{id_, &body, body.terminals[0].position});
        body.terminals[0].displacement += push_;
    }

private:
    int id_;
    std::vector<Call>& calls_;
    Vector3 push_;
};

// What the peg board does when a body falls out at the bottom: every terminal moved up by
// `lift` and restarted from rest.
class WrapAround : public Testbed::EnvironmentForce {
public:
    explicit WrapAround(double lift) : lift_(lift) {}
    bool armed = false;
    void Apply(Body& body) override {
        if (!armed) return;
        armed = false;
        for (Terminal* t : body.terminalList) {
            t->position.y += lift_;
            t->previousPosition = t->position;
        }
    }

private:
    double lift_;
};

}  // namespace

// Per body in list order: prediction, then every force in list order on the predicted
// positions, then the displacements; a lone terminal's goal is where all that left it.
TEST(TestbedWorld, ForcesActPerBodyInOrderOnPredictedPositions) {
    auto first = MakeBody(1, 1, 1, 2, nullptr, Vector3(10, 10, 10), Vector3(0, 0, 0));
    auto second = MakeBody(1, 1, 1, 2, nullptr, Vector3(10, 10, 10), Vector3(50, 0, 0));
    for (Body* body : {first.get(), second.get()}) {
        Terminal& t = body->terminals[0];
        t.previousPosition = t.position - Vector3(1, 0, 0);
        t.hasPreviousPosition = true;
    }
    std::vector<RecordingForce::Call> calls;
    RecordingForce a(0, calls, Vector3(0, 2, 0)), b(1, calls, Vector3(0, 0, 3));
    Testbed::World world;
    world.bodies = {first.get(), second.get()};
    world.AddEnvironmentForce(&a);
    world.AddEnvironmentForce(&b);
    world.Update();
    ASSERT_EQ(calls.size(), 4u);
    const std::pair<int, const Body*> order[] = {
        {0, first.get()}, {1, first.get()}, {0, second.get()}, {1, second.get()}};
    for (size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(calls[c].force, order[c].first);
        EXPECT_EQ(calls[c].body, order[c].second);
    }
    EXPECT_EQ(calls[0].position, Vector3(1, 0, 0));  // predicted, not yet pushed
    EXPECT_EQ(calls[2].position, Vector3(51, 0, 0));
    EXPECT_LT((first->terminals[0].position - Vector3(1, 2, 3)).Length(), 1e-12);
    for (Body* body : {first.get(), second.get()}) EXPECT_EQ(body->terminals[0].displacement, Vector3());
}

// A constant push accumulates into the implied velocity: 1, 3, 6 times the push.
TEST(TestbedWorld, ConstantPushAccumulatesThroughVerlet) {
    auto body = MakeBody(3, 3, 3, 2);
    ConstantPush gravity(Vector3(0, -0.1, 0));
    Testbed::World world;
    world.bodies.push_back(body.get());
    world.AddEnvironmentForce(&gravity);
    const Vector3 start = body->terminals[13].position;
    for (double factor : {1.0, 3.0, 6.0}) {
        world.Update();
        EXPECT_LT((body->terminals[13].position - (start + Vector3(0, -0.1 * factor, 0))).Length(), 1e-12);
    }
}

// A falling body lifted to the top with previousPosition = position restarts from rest: the
// step after the lift moves it no further.
TEST(TestbedWorld, WrapAroundRestartsFromRest) {
    auto body = MakeBody(3, 2, 3, 2);
    for (Terminal& t : body->terminals) {
        t.previousPosition = t.position + Vector3(0, 4, 0);  // falling by 4 per step
        t.hasPreviousPosition = true;
    }
    WrapAround wrap(966.025);
    Testbed::World world;
    world.bodies.push_back(body.get());
    world.AddEnvironmentForce(&wrap);
    world.Update();
    const Vector3 beforeLift = body->terminals[0].position;
    wrap.armed = true;
    world.Update();
    const Vector3 lifted = body->terminals[0].position;
    // Predicted one more fall of 4, then lifted.
    EXPECT_LT((lifted - (beforeLift + Vector3(0, 966.025 - 4, 0))).Length(), 1e-9);
    world.Update();
    world.Update();
    for (const Terminal& t : body->terminals) EXPECT_LT((t.position - t.previousPosition).Length(), 1e-9);
    EXPECT_LT((body->terminals[0].position - lifted).Length(), 1e-9);
}

// The same scene stepped twice from the same start ends bit for bit the same.
TEST(TestbedWorld, TwoRunsAreBitIdentical) {
    auto run = [] {
        auto body = MakeBody(6, 5, 4, 3, [](int i, int j, int k) { return (i * 7 + j * 3 + k) % 5 != 0; });
        Jiggle(*body, 2.0);
        ConstantPush gravity(Vector3(0, -0.1, 0)), wind(Vector3(0.03, 0, -0.02));
        Testbed::World world;
        world.bodies.push_back(body.get());
        world.AddEnvironmentForce(&gravity);
        world.AddEnvironmentForce(&wind);
        for (int step = 0; step < 60; ++step) world.Update();
        std::vector<Vector3> positions;
        for (const Terminal& t : body->terminals) positions.push_back(t.position);
        return positions;
    };
    const std::vector<Vector3> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t n = 0; n < a.size(); ++n) EXPECT_EQ(a[n], b[n]) << "terminal " << n;
}

// A uniform push that declares itself safe to apply to several bodies at once.
class ConcurrentPush : public ConstantPush {
public:
    using ConstantPush::ConstantPush;
    bool AppliesConcurrently() const override { return true; }
};

// Bodies side by side and a large body in ranges give the same bits for every number of threads;
// a force that keeps state (the n-th body it meets is nudged by n) meets the bodies in order.
TEST(TestbedWorld, EveryThreadCountGivesTheSameBits) {
    class SequencedNudge : public Testbed::EnvironmentForce {
    public:
        void Apply(Body& body) override {
            ++met_;
            body.terminals.front().displacement += Vector3(0.01 * met_, 0, 0);
        }

    private:
        int met_ = 0;
    };
    auto run = [](int threads, bool sequenced) {
        Physics::ThreadLimit limit(threads);
        return limit.Run([sequenced] {
            // 16 x 12 x 12 = 2304 terminals: more than one range of every phase.
            std::vector<std::unique_ptr<Body>> bodies;
            bodies.push_back(MakeBody(16, 12, 12, 2));
            for (int n = 0; n < 5; ++n) bodies.push_back(MakeBody(3 + n % 2, 4, 3, 1 + n % 3));
            for (auto& body : bodies) Jiggle(*body, 2.0, 11 + static_cast<unsigned>(body->terminals.size()));
            ConcurrentPush gravity(Vector3(0, -0.1, 0));
            SequencedNudge nudge;
            Testbed::World world;
            for (auto& body : bodies) world.bodies.push_back(body.get());
            world.AddEnvironmentForce(&gravity);
            if (sequenced) world.AddEnvironmentForce(&nudge);
            for (int step = 0; step < 40; ++step) world.Update();
            std::vector<Vector3> positions;
            for (auto& body : bodies)
                for (const Terminal& t : body->terminals) positions.push_back(t.position);
            return positions;
        });
    };
    for (bool sequenced : {false, true}) {
        const std::vector<Vector3> single = run(1, sequenced);
        for (int threads : {2, 3, 8}) {
            const std::vector<Vector3> several = run(threads, sequenced);
            ASSERT_EQ(single.size(), several.size());
            for (size_t n = 0; n < single.size(); ++n)
                ASSERT_EQ(std::memcmp(&single[n], &several[n], sizeof(Vector3)), 0)
                    << "terminal " << n << " at " << threads << " threads" << (sequenced ? ", nudged" : "");
        }
    }
}

// A force split into a part in order (a nudge numbered by the bodies' order, as a tool reading
// shared state would) and a rest that goes side by side gives, at every thread count, the bits
// of the same force applied whole one body at a time; the part in order meets the bodies in order.
TEST(TestbedWorld, APartInOrderGivesWhatTheWholeForceGives) {
    class NudgeThenSpread : public Testbed::EnvironmentForce {
    public:
        explicit NudgeThenSpread(bool split) : split_(split) {}
        bool AppliesConcurrently() const override { return split_; }
        bool HasPartInOrder() const override { return split_; }
        void ApplyInOrder(Body& body) override {
            order_.push_back(&body);
            body.terminals.front().displacement += Vector3(0.01 * static_cast<double>(order_.size()), 0, 0);
            nudges_[&body] = static_cast<double>(order_.size());
        }
        void ApplyRest(Body& body) override {
            for (Terminal& t : body.terminals) t.displacement += Vector3(0, 0, 1e-3 * nudges_.at(&body) * t.position.y);
        }
        void Apply(Body& body) override {
            ApplyInOrder(body);
            ApplyRest(body);
        }
        std::vector<Body*> order_;
        std::map<const Body*, double> nudges_;

    private:
        bool split_;
    };
    auto run = [](int threads, bool split) {
        Physics::ThreadLimit limit(threads);
        return limit.Run([split] {
            std::vector<std::unique_ptr<Body>> bodies;
            bodies.push_back(MakeBody(16, 12, 12, 2));
            for (int n = 0; n < 5; ++n) bodies.push_back(MakeBody(3 + n % 2, 4, 3, 1 + n % 3));
            for (auto& body : bodies) Jiggle(*body, 2.0, 11 + static_cast<unsigned>(body->terminals.size()));
            NudgeThenSpread nudge(split);
            ConcurrentPush gravity(Vector3(0, -0.1, 0));
            Testbed::World world;
            for (auto& body : bodies) world.bodies.push_back(body.get());
            world.AddEnvironmentForce(&nudge);
            world.AddEnvironmentForce(&gravity);
            for (int step = 0; step < 40; ++step) {
                nudge.order_.clear();
                world.Update();
                EXPECT_EQ(nudge.order_, world.bodies) << "step " << step;
            }
            std::vector<Vector3> positions;
            for (auto& body : bodies)
                for (const Terminal& t : body->terminals) positions.push_back(t.position);
            return positions;
        });
    };
    const std::vector<Vector3> whole = run(2, false);
    for (int threads : {1, 2, 3, 8}) {
        const std::vector<Vector3> split = run(threads, true);
        ASSERT_EQ(whole.size(), split.size());
        for (size_t n = 0; n < whole.size(); ++n)
            ASSERT_EQ(std::memcmp(&whole[n], &split[n], sizeof(Vector3)), 0)
                << "terminal " << n << " at " << threads << " threads";
    }
}

// Counted at one thread: the pool's workers take records of their own whenever they first get
// work, the pool's doing at some step, not the step's; the step does the same work in the same
// pieces at every thread count.
TEST(TestbedWorld, StepAllocatesNothing) {
#ifdef GHOULFALL_SANITIZE
    GTEST_SKIP() << "counts allocations through a replaced operator new";
#endif
    Physics::ThreadLimit limit(1);
    limit.Run([] {
        for (int w = 1; w <= 4; ++w) {
            auto body = MakeBody(6, 5, 4, w, [](int i, int j, int) { return !(i > 3 && j > 2); });
            auto other = MakeBody(2, 2, 2, w);
            ConstantPush gravity(Vector3(0, -0.1, 0));
            Testbed::World world;
            world.bodies = {body.get(), other.get()};
            world.AddEnvironmentForce(&gravity);
            world.Update();
            const long before = CountingAllocator::Count();
            for (int step = 0; step < 10; ++step) world.Update();
            body->UpdateRegions();
            EXPECT_EQ(CountingAllocator::Count() - before, 0) << "filterWidth " << w;
        }
    });
}
