#include "frame/FrameCost.h"
#include "frame/FramePhaseTimer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr std::int64_t kMs = 1000000;  // nanoseconds
constexpr std::int64_t kSecond = 1000 * kMs;

struct Frame
{
    std::int64_t physics, meshBodies, rendering;  // nanoseconds
    std::int64_t end;                             // since Start
};

// Feeds the frames to a cost started at `origin`; the publications in order.
std::vector<FrameCostFigures> Feed(FrameCost& cost, std::int64_t origin, const std::vector<Frame>& frames)
{
    std::vector<FrameCostFigures> published;
    for (const Frame& f : frames)
    {
        cost.Add(FramePhase::Physics, f.physics);
        cost.Add(FramePhase::MeshBodies, f.meshBodies);
        cost.Add(FramePhase::Rendering, f.rendering);
        if (cost.EndFrame(origin + f.end))
            published.push_back(cost.Figures());
    }
    return published;
}
} // namespace

TEST(FrameCost, PublishesExactAveragesOfEachWindowOfASecond)
{
    // Start far from zero, as the monotonic clock is.
    const std::int64_t origin = 123456789 * kSecond;
    FrameCost cost;
    cost.Start(origin);
    const std::vector<Frame> frames = {
        // First window: four frames, the last one ending exactly one second after the start.
        {1 * kMs, kMs / 2, 10 * kMs, 250 * kMs},
        {2 * kMs, kMs / 2, 20 * kMs, 500 * kMs},
        {3 * kMs, kMs / 2, 30 * kMs, 750 * kMs},
        {4 * kMs, kMs / 2, 40 * kMs, 1000 * kMs},
        // Second window: the first frame is paused (no step), so physics averages it as zero.
        {0, 0, 7 * kMs, 1600 * kMs},
        {5 * kMs, 3 * kMs, 9 * kMs, 1999 * kMs},
        {7 * kMs, 3 * kMs, 11 * kMs, 2000 * kMs},
    };
    const std::vector<FrameCostFigures> published = Feed(cost, origin, frames);
    ASSERT_EQ(published.size(), 2u);

    struct Expected
    {
        long frames;
        double seconds, physics, meshBodies, rendering;
    };
    const Expected expected[] = {
        {4, 1.0, 2.5, 0.5, 25.0},
        {3, 1.0, 4.0, 2.0, 9.0},
    };
    for (size_t w = 0; w < 2; ++w)
    {
        SCOPED_TRACE(w);
        EXPECT_EQ(published[w].frames, expected[w].frames);
        EXPECT_DOUBLE_EQ(published[w].seconds, expected[w].seconds);
        EXPECT_DOUBLE_EQ(published[w].Milliseconds(FramePhase::Physics), expected[w].physics);
        EXPECT_DOUBLE_EQ(published[w].Milliseconds(FramePhase::MeshBodies), expected[w].meshBodies);
        EXPECT_DOUBLE_EQ(published[w].Milliseconds(FramePhase::Rendering), expected[w].rendering);
    }
    EXPECT_EQ(cost.Published(), 2);
}

TEST(FrameCost, SeveralMeasurementsOfAPhaseInOneFrameAddUp)
{
    FrameCost cost;
    cost.Start(0);
    // The mesh bodies are measured twice a frame: their updates, then their drawing.
    cost.Add(FramePhase::MeshBodies, 1 * kMs);
    cost.Add(FramePhase::MeshBodies, 2 * kMs);
    cost.Add(FramePhase::Physics, 6 * kMs);
    ASSERT_TRUE(cost.EndFrame(kSecond));
    EXPECT_DOUBLE_EQ(cost.Figures().Milliseconds(FramePhase::MeshBodies), 3.0);
    EXPECT_DOUBLE_EQ(cost.Figures().Milliseconds(FramePhase::Physics), 6.0);
    EXPECT_DOUBLE_EQ(cost.Figures().Milliseconds(FramePhase::Rendering), 0.0);
}

TEST(FrameCost, NothingIsPublishedBeforeASecondAndStartDropsEarlierMeasurements)
{
    FrameCost cost;
    cost.Start(0);
    cost.Add(FramePhase::Physics, 900 * kMs);
    EXPECT_FALSE(cost.EndFrame(kSecond - 1));
    EXPECT_EQ(cost.Published(), 0);
    EXPECT_EQ(cost.Figures().frames, 0);

    // Loading measured before the loop must not count against the first second.
    cost.Start(5 * kSecond);
    cost.Add(FramePhase::Physics, 2 * kMs);
    ASSERT_TRUE(cost.EndFrame(6 * kSecond));
    EXPECT_EQ(cost.Figures().frames, 1);
    EXPECT_DOUBLE_EQ(cost.Figures().Milliseconds(FramePhase::Physics), 2.0);
}

TEST(FrameCost, ASlowFrameClosesALongerWindowOnItsOwn)
{
    FrameCost cost;
    cost.Start(0);
    cost.Add(FramePhase::Rendering, 2500 * kMs);
    ASSERT_TRUE(cost.EndFrame(2500 * kMs));
    EXPECT_EQ(cost.Figures().frames, 1);
    EXPECT_DOUBLE_EQ(cost.Figures().seconds, 2.5);
    EXPECT_DOUBLE_EQ(cost.Figures().Milliseconds(FramePhase::Rendering), 2500.0);
    // The next window opens where the slow frame ended.
    EXPECT_FALSE(cost.EndFrame(3499 * kMs));
    ASSERT_TRUE(cost.EndFrame(3500 * kMs));
    EXPECT_EQ(cost.Figures().frames, 2);
}

TEST(FrameCost, LogFallsDueOncePerTenSecondsWhateverTheFrameRate)
{
    struct Case
    {
        const char* name;
        std::int64_t frameTime;
        std::int64_t runTime;
        std::vector<std::int64_t> logTimes;  // ends of the frames whose publication is logged
    };
    const Case cases[] = {
        // Windows close on the second, so the marks are met exactly.
        {"ten frames a second", 100 * kMs, 35 * kSecond, {10 * kSecond, 20 * kSecond, 30 * kSecond}},
        // Windows of 1.2 s: the first publication at or after each mark is logged.
        {"300 ms frames", 300 * kMs, 35 * kSecond, {10800 * kMs, 20400 * kMs, 30 * kSecond}},
        // Marks stay on the grid from the start: 11.1 s, then the next mark is 20 s, not 21.1 s.
        {"3.7 s frames", 3700 * kMs, 35 * kSecond, {11100 * kMs, 22200 * kMs, 33300 * kMs}},
        // One frame spans two marks: one line, not two.
        {"25 s frames", 25 * kSecond, 80 * kSecond, {25 * kSecond, 50 * kSecond, 75 * kSecond}},
        {"shorter than the first mark", 100 * kMs, 9900 * kMs, {}},
    };
    const std::int64_t origin = 77 * kSecond;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FrameCost cost;
        cost.Start(origin);
        std::vector<std::int64_t> logged;
        for (std::int64_t end = c.frameTime; end <= c.runTime; end += c.frameTime)
        {
            cost.Add(FramePhase::Physics, kMs);
            cost.EndFrame(origin + end);
            if (cost.TakeLogDue())
            {
                logged.push_back(end);
                // Taken once: asking again in the same frame gives nothing.
                EXPECT_FALSE(cost.TakeLogDue());
            }
        }
        EXPECT_EQ(logged, c.logTimes);
    }
}

TEST(FrameCost, FormatsTheFiguresForTheDisplayAndTheLog)
{
    FrameCostFigures f;
    f.milliseconds[static_cast<int>(FramePhase::Physics)] = 1.844;
    f.milliseconds[static_cast<int>(FramePhase::MeshBodies)] = 0.9251;
    f.milliseconds[static_cast<int>(FramePhase::Rendering)] = 48.1;
    f.frames = 17;
    f.seconds = 1.02;
    char text[192];
    FormatFrameCostCaption(f, text, sizeof text);
    EXPECT_STREQ(text, "physics 1.84  bodies 0.93  rendering 48.10 ms per frame");
    FormatFrameCostLogLine(f, text, sizeof text);
    EXPECT_STREQ(text, "Frame cost, average of 17 frames over 1.02 s: physics 1.844 ms, mesh bodies 0.925 ms, "
                       "rendering 48.100 ms per frame");
    // A small buffer is cut, never overrun.
    char small[12];
    std::memset(small, 'x', sizeof small);
    FormatFrameCostCaption(f, small, sizeof small);
    EXPECT_STREQ(small, "physics 1.8");
}

namespace
{
// A clock the test moves by hand; counts how often it is read.
std::int64_t handClockNow = 0;
int handClockReads = 0;
std::int64_t HandClock()
{
    ++handClockReads;
    return handClockNow;
}
} // namespace

TEST(FramePhaseTimer, AddsTheTimeItLivedToItsPhaseOnly)
{
    FrameCost cost;
    cost.Start(0);
    handClockNow = 5 * kSecond;
    handClockReads = 0;
    {
        FramePhaseTimer timer(&cost, FramePhase::MeshBodies, HandClock);
        handClockNow += 3 * kMs;
    }
    {
        FramePhaseTimer timer(&cost, FramePhase::MeshBodies, HandClock);
        handClockNow += kMs / 2;
    }
    EXPECT_EQ(handClockReads, 4);
    {
        // Without a cost nothing is measured, the clock is not even read, and nothing breaks.
        FramePhaseTimer timer(nullptr, FramePhase::Physics, HandClock);
        handClockNow += 7 * kMs;
    }
    EXPECT_EQ(handClockReads, 4);
    ASSERT_TRUE(cost.EndFrame(kSecond));
    EXPECT_DOUBLE_EQ(cost.Figures().Milliseconds(FramePhase::MeshBodies), 3.5);
    EXPECT_EQ(cost.Figures().Milliseconds(FramePhase::Physics), 0.0);
    EXPECT_EQ(cost.Figures().Milliseconds(FramePhase::Rendering), 0.0);
}
