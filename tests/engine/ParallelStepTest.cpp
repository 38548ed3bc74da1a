// The parallel step: the same bits for every number of threads, and the thread-count option.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Body.h"
#include "CountingAllocator.h"
#include "EngineTestSupport.h"
#include "ThreadCount.h"
#include "World.h"

using EngineTest::MakeBody;
using Physics::Body;
using Physics::Vector3;

namespace {

// A uniform push that declares itself safe to apply to several bodies at once.
class ConcurrentPush : public EngineTest::ConstantPush {
public:
    using ConstantPush::ConstantPush;
    bool AppliesConcurrently() const override { return true; }
};

// A force with state of its own, like a tool that draws random numbers: the n-th body it meets
// in a step is nudged by n. It must meet the bodies one at a time, in their order.
class SequencedNudge : public Physics::EnvironmentForce {
public:
    void Update() override { met_ = 0; }
    void Apply(Body* body) override {
        ++met_;
        body->terminals.front().Displacement() += Vector3(0.01 * met_, 0.0, 0.0);
    }

private:
    int met_ = 0;
};

// The same nudge, met in the bodies' order, followed by a part that may go side by side: every
// terminal of the body is moved by its nudge number. With `split` it says so and the world
// takes the first part body by body and the second side by side; without, it is a force that
// meets the bodies one at a time, whole, and the results must be the same to the bit.
class NudgeThenSpread : public Physics::EnvironmentForce {
public:
    explicit NudgeThenSpread(bool split) : split_(split) {}
    void Update() override {
        met_ = 0;
        order_.clear();
    }
    bool AppliesConcurrently() const override { return split_; }
    bool HasPartInOrder() const override { return split_; }
    void ApplyInOrder(Body* body) override {
        ++met_;
        order_.push_back(body);
        body->terminals.front().Displacement() += Vector3(0.01 * met_, 0.0, 0.0);
        nudge_[body] = met_;
    }
    void ApplyRest(Body* body) override {
        const double lift = 1e-3 * nudge_.at(body);
        for (Physics::Terminal& t : body->terminals) t.Displacement() += Vector3(0.0, 0.0, lift * t.Position().y);
    }
    void Apply(Body* body) override {
        ApplyInOrder(body);
        ApplyRest(body);
    }
    const std::vector<Body*>& Order() const { return order_; }

private:
    bool split_;
    int met_ = 0;
    std::vector<Body*> order_;
    std::map<const Body*, int> nudge_;
};

class ConcurrentFloor : public EngineTest::FloorPlane {
public:
    using FloorPlane::FloorPlane;
    bool AppliesConcurrently() const override { return true; }
};

// How the crowd's forces may meet its bodies.
enum class Forces {
    kSomeOneAtATime,  // gravity side by side, then a floor and a sequenced nudge one body at a time
    kAllConcurrent,   // gravity and a floor, both side by side
    kPartInOrder,     // gravity, a nudge with a part in order, a concurrent floor, then a sequenced nudge
    kPartInOrderWhole,  // the same forces, the split one declared as one body at a time, whole
};

// A slab large enough to be split into ranges of terminals (and the collision pass into pieces),
// with small bodies of both solver modes dropped onto it and onto each other; collisions and
// fracture on everywhere.
struct Crowd {
    Physics::World world;
    ConcurrentPush gravity{Vector3(0, -0.2, 0)};
    EngineTest::FloorPlane floor{0.0};
    SequencedNudge nudge;
    ConcurrentFloor concurrentFloor{0.0};
    NudgeThenSpread split{true};
    NudgeThenSpread whole{false};
    std::vector<std::unique_ptr<Body>> bodies;

    explicit Crowd(Forces forces) {
        auto fracturing = [](Body& body) {
            body.restLengthMultMin = 0.7;
            body.restLengthMultMax = 1.3;
            body.angleDifMax = 1.0;
            body.collisionsEnabled = true;
        };
        // 24 x 6 x 24 = 3456 terminals: more than one range, and two pieces of the pair search.
        bodies.push_back(MakeBody(24, 6, 24, 2, Vector3(10, 10, 10), Vector3(0, 5, 0), nullptr, false, fracturing));
        for (int n = 0; n < 6; ++n) {
            const bool full = n % 2 == 1;
            const Vector3 origin(20.0 + 35.0 * (n % 3), 75.0 + 25.0 * n, 40.0 + 60.0 * (n / 3));
            bodies.push_back(MakeBody(3 + n % 2, 3, 3, 1 + n % 2, Vector3(10, 10, 10), origin, nullptr, full,
                                      fracturing));
        }
        for (auto& body : bodies) world.AddBody(body.get());
        world.AddEnvironmentForce(&gravity);
        switch (forces) {
            case Forces::kAllConcurrent:
                world.AddEnvironmentForce(&concurrentFloor);
                break;
            case Forces::kSomeOneAtATime:
                world.AddEnvironmentForce(&floor);
                world.AddEnvironmentForce(&nudge);
                break;
            case Forces::kPartInOrder:
            case Forces::kPartInOrderWhole:
                world.AddEnvironmentForce(forces == Forces::kPartInOrder ? &split : &whole);
                world.AddEnvironmentForce(&concurrentFloor);
                world.AddEnvironmentForce(&nudge);
                break;
        }
    }

    std::vector<double> State() const {
        std::vector<double> s;
        for (const auto& body : bodies)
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

    int Links() const {
        int links = 0;
        for (const auto& body : bodies)
            for (const Physics::Terminal& t : body->terminals)
                for (const Physics::Terminal* n : t.Neighbors()) links += n != nullptr;
        return links;
    }
};

// The crowd after `steps` steps with the pool at `threads` threads.
std::vector<double> RunCrowd(int threads, Forces forces, int steps, int* links = nullptr) {
    Physics::ThreadLimit limit(threads);
    return limit.Run([&] {
        Crowd crowd(forces);
        for (int step = 0; step < steps; ++step) {
            crowd.world.Update();
            // A part in order met every body once per step, in the bodies' order.
            if (forces == Forces::kPartInOrder) {
                std::vector<Body*> expected;
                for (const auto& body : crowd.bodies) expected.push_back(body.get());
                EXPECT_EQ(crowd.split.Order(), expected) << "step " << step;
            }
        }
        if (links) *links = crowd.Links();
        return crowd.State();
    });
}

}  // namespace

TEST(ParallelStep, EveryThreadCountGivesTheSameBits) {
    for (Forces forces : {Forces::kSomeOneAtATime, Forces::kAllConcurrent, Forces::kPartInOrder}) {
        SCOPED_TRACE(forces == Forces::kAllConcurrent    ? "every force side by side"
                     : forces == Forces::kSomeOneAtATime ? "some forces one body at a time"
                                                         : "a force with a part in order");
        int links = 0;
        const std::vector<double> single = RunCrowd(1, forces, 160, &links);
        for (int threads : {2, 3, 8}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            const std::vector<double> several = RunCrowd(threads, forces, 160);
            ASSERT_EQ(single.size(), several.size());
            for (size_t n = 0; n < single.size(); ++n)
                ASSERT_EQ(std::memcmp(&single[n], &several[n], sizeof(double)), 0)
                    << "value " << n << ": " << single[n] << " vs " << several[n];
        }
        // The small bodies landed and cut links on the way, and all stayed finite: collisions
        // and fracture both had work to split.
        const Crowd fresh(forces);
        EXPECT_LT(links, fresh.Links());
        const std::vector<double> start = fresh.State();
        EXPECT_NE(std::memcmp(single.data(), start.data(), single.size() * sizeof(double)), 0);
        for (double v : single) ASSERT_TRUE(std::isfinite(v));
    }
}

// A force with a part in order gives, taken apart, the bits it gives applied whole one body at
// a time: its part in order still meets the bodies in their order, and no later force sees a
// body before that force's rest has been applied to it.
TEST(ParallelStep, APartInOrderGivesWhatTheWholeForceGives) {
    const std::vector<double> whole = RunCrowd(2, Forces::kPartInOrderWhole, 120);
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const std::vector<double> split = RunCrowd(threads, Forces::kPartInOrder, 120);
        ASSERT_EQ(whole.size(), split.size());
        for (size_t n = 0; n < whole.size(); ++n)
            ASSERT_EQ(std::memcmp(&whole[n], &split[n], sizeof(double)), 0)
                << "value " << n << ": " << whole[n] << " vs " << split[n];
    }
}

// The step allocates nothing on its ranges and pieces either. Counted at one thread: the pool's
// workers start, and take their own per-thread records, whenever the pool first hands them
// work, at any step; those allocations are the pool's, not the step's. The step takes the same
// ranges and pieces at every thread count, so one thread sees every allocation it could make.
TEST(ParallelStep, LargeSceneAllocatesNothingPerStep) {
#ifdef GHOULFALL_SANITIZE
    GTEST_SKIP() << "counts allocations through a replaced operator new";
#endif
    Physics::ThreadLimit limit(1);
    limit.Run([] {
        Crowd crowd(Forces::kAllConcurrent);
        crowd.world.Update();
        const long before = CountingAllocator::Count();
        for (int step = 0; step < 60; ++step) crowd.world.Update();
        EXPECT_EQ(CountingAllocator::Count() - before, 0);
    });
}

TEST(ThreadCount, ParsesWholeNumbersFromOne) {
    struct Case {
        const char* text;
        bool ok;
        int count;
    } cases[] = {
        {"1", true, 1},     {"8", true, 8},    {"64", true, 64}, {"0", false, 0},     {"-2", false, 0},
        {"", false, 0},     {"two", false, 0}, {"3x", false, 0}, {" 3", false, 0},    {"+3", false, 0},
        {"2.5", false, 0},  {"99999999999999999999", false, 0},  {"100000", false, 0},
    };
    for (const Case& c : cases) {
        int count = -1;
        EXPECT_EQ(Physics::ParseThreadCount(c.text, &count), c.ok) << '"' << c.text << '"';
        if (c.ok) EXPECT_EQ(count, c.count) << '"' << c.text << '"';
    }
    int count = -1;
    EXPECT_FALSE(Physics::ParseThreadCount(nullptr, &count));
}

TEST(ThreadCount, FindsTheOptionAmongOthers) {
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        int count;  // 0: the hardware's
    } cases[] = {
        {{}, true, 0},
        {{"--other", "x"}, true, 0},
        {{"--threads", "3"}, true, 3},
        {{"--steps", "5", "--threads=2"}, true, 2},
        {{"--threads", "1", "--threads", "4"}, true, 4},
        {{"--threads"}, false, 0},
        {{"--threads", "0"}, false, 0},
        {{"--threads=-1"}, false, 0},
        {{"--threads="}, false, 0},
        {{"--threads", "many"}, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> strings = {"Program"};
        strings.insert(strings.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& s : strings) argv.push_back(s.data());
        int count = -1;
        const char* error = nullptr;
        const bool ok = Physics::ThreadCountFromArguments(static_cast<int>(argv.size()), argv.data(), &count, &error);
        const std::string shown = strings.size() > 1 ? strings[1] : "(none)";
        EXPECT_EQ(ok, c.ok) << shown;
        if (ok)
            EXPECT_EQ(count, c.count ? c.count : Physics::HardwareThreads()) << shown;
        else
            EXPECT_NE(error, nullptr) << shown;
    }
    EXPECT_GE(Physics::HardwareThreads(), 1);
}
