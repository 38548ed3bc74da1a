/*
 * Feeds setting changes to a StepSchedule through Apply and reads back, frame by frame, how many
 * steps TakeFrame hands out. Apply answers with an empty string when it accepts a change and with
 * a reason when it refuses one, so the tests check that text as well as the steps that follow. The
 * schedule remembers its place in a slow motion wait and whether it is paused, so the order of
 * Apply and TakeFrame calls decides the expected numbers, and each table case starts with a fresh
 * schedule.
 */
#include "frame/StepSchedule.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using Frame::Setting;
using Frame::SettingChange;
using Frame::StepSchedule;

namespace
{
SettingChange Change(Setting setting, double value, int body = SettingChange::kEveryBody)
{
    SettingChange change;
    change.setting = setting;
    change.value = value;
    change.body = body;
    return change;
}

// The steps of the next `frames` frames.
std::vector<int> Frames(StepSchedule& schedule, int frames)
{
    std::vector<int> steps;
    // TakeFrame moves the schedule on by one frame, so a second call of this helper continues
    // where the first stopped.
    for (int i = 0; i < frames; ++i)
        steps.push_back(schedule.TakeFrame());
    return steps;
}
}  // namespace

TEST(StepSchedule, StepsPerFrameAndSlowMotionGiveTheFramesTheirSteps)
{
    struct Case
    {
        int stepsPerFrame;
        int slowMotion;
        std::vector<int> steps;  // of the first frames after the change
    };
    // Slow motion spaces out the stepping frames without splitting their steps: 2 steps with slow
    // motion 3 give 2, 0, 0, 2, 0, 0.
    const Case cases[] = {
        {1, 1, {1, 1, 1, 1, 1, 1}},
        {3, 1, {3, 3, 3, 3, 3, 3}},
        {1, 2, {1, 0, 1, 0, 1, 0}},
        {1, 3, {1, 0, 0, 1, 0, 0}},
        {2, 3, {2, 0, 0, 2, 0, 0}},
    };
    for (const Case& c : cases)
    {
        StepSchedule schedule;
        ASSERT_EQ(schedule.Apply(Change(Setting::StepsPerFrame, c.stepsPerFrame)), "");
        ASSERT_EQ(schedule.Apply(Change(Setting::SlowMotion, c.slowMotion)), "");
        EXPECT_EQ(Frames(schedule, 6), c.steps) << c.stepsPerFrame << " steps, every " << c.slowMotion;
    }
}

TEST(StepSchedule, AChangeOfSlowMotionStepsAtOnceAndCountsFromThere)
{
    StepSchedule schedule;
    ASSERT_EQ(schedule.Apply(Change(Setting::SlowMotion, 4)), "");
    // Slow motion 4 has one more empty frame due after these three, so a count that simply ran on
    // would start the next list with 0.
    EXPECT_EQ(Frames(schedule, 3), (std::vector<int>{1, 0, 0}));
    // Mid-wait, back to every frame: the very next frame steps.
    ASSERT_EQ(schedule.Apply(Change(Setting::SlowMotion, 1)), "");
    EXPECT_EQ(Frames(schedule, 2), (std::vector<int>{1, 1}));
}

TEST(StepSchedule, PausedFramesTakeNoStepButOneSingleStepEach)
{
    StepSchedule schedule;
    // Five steps per frame keep a single step, which gives 1, distinct from an ordinary running
    // frame.
    ASSERT_EQ(schedule.Apply(Change(Setting::StepsPerFrame, 5)), "");
    ASSERT_EQ(schedule.Apply(Change(Setting::Paused, 1)), "");
    EXPECT_TRUE(schedule.IsPaused());
    EXPECT_EQ(Frames(schedule, 2), (std::vector<int>{0, 0}));
    // A single step is one step, whatever the steps per frame, and is taken once.
    ASSERT_EQ(schedule.Apply(Change(Setting::SingleStep, 1)), "");
    // A second request before the next frame is accepted but does not add up: the frames give 1, 0
    // and not 1, 1.
    ASSERT_EQ(schedule.Apply(Change(Setting::SingleStep, 1)), "");
    EXPECT_EQ(Frames(schedule, 2), (std::vector<int>{1, 0}));
    // One asked for and then resumed is dropped: the running frames take their own steps.
    ASSERT_EQ(schedule.Apply(Change(Setting::SingleStep, 1)), "");
    ASSERT_EQ(schedule.Apply(Change(Setting::Paused, 0)), "");
    EXPECT_EQ(Frames(schedule, 2), (std::vector<int>{5, 5}));
}

TEST(StepSchedule, RefusesWithTheReasonAndKeepsTheSchedule)
{
    struct Case
    {
        SettingChange change;
        std::string reason;
    };
    // The range cases sit just outside the limits, such as 0 and 21 for 1..20. NaN is neither
    // below nor above a limit, so the whole number check has to catch it. The single step is
    // refused because the schedule was never paused.
    const Case cases[] = {
        {Change(Setting::StepsPerFrame, 0), "steps per frame 0 is outside 1..20"},
        {Change(Setting::StepsPerFrame, 21), "steps per frame 21 is outside 1..20"},
        {Change(Setting::StepsPerFrame, 2.5), "steps per frame takes a whole number"},
        {Change(Setting::SlowMotion, 0), "slow motion 0 is outside 1..60"},
        {Change(Setting::SlowMotion, 61), "slow motion 61 is outside 1..60"},
        {Change(Setting::SlowMotion, std::numeric_limits<double>::quiet_NaN()), "slow motion takes a whole number"},
        {Change(Setting::Paused, 0.5), "paused is 0 or 1"},
        {Change(Setting::SingleStep, 1), "a single step is taken only while paused"},
        {Change(Setting::StepsPerFrame, 2, 0), "StepsPerFrame holds for every body alike"},
        {Change(Setting::Paused, 1, 3), "Paused holds for every body alike"},
        {Change(Setting::Gravity, 1), "the step schedule does not hold Gravity"},
    };
    for (const Case& c : cases)
    {
        StepSchedule schedule;
        // Both settings leave their initial 1, so a refusal that reset the schedule would show.
        ASSERT_EQ(schedule.Apply(Change(Setting::StepsPerFrame, 2)), "");
        ASSERT_EQ(schedule.Apply(Change(Setting::SlowMotion, 2)), "");
        // This takes the stepping frame of the pair, leaving one empty frame due. A restarted
        // count would then give 2, 0, 2 instead of 0, 2, 0.
        EXPECT_EQ(schedule.TakeFrame(), 2);
        EXPECT_EQ(schedule.Apply(c.change), c.reason) << Frame::SettingName(c.change.setting);
        EXPECT_EQ(schedule.StepsPerFrame(), 2);
        EXPECT_EQ(schedule.SlowMotion(), 2);
        EXPECT_FALSE(schedule.IsPaused());
        // Still mid-wait: the refusal did not restart the count either.
        EXPECT_EQ(Frames(schedule, 3), (std::vector<int>{0, 2, 0})) << Frame::SettingName(c.change.setting);
    }
}
