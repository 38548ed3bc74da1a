/*
 * Applies setting changes to a small three-body scene and checks what they reach. Apply answers
 * with an empty string when it made the change and with the reason when it refused, so both
 * outcomes are compared as text. Each check starts from a new SettingsWorld, since an accepted
 * change would otherwise carry over. Snapshot reads the scene back through Value before and after
 * a change, which shows both that a single-body change stays with its body and that a refusal
 * leaves nothing half done.
 */
#include "DemoSettings.h"

#include "ForceTestBodies.h"
#include "World.h"
#include "forces/DemoForces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Frame::Setting;
using Frame::SettingChange;

namespace
{
// The body comes last so that it can be left out, which means every body. SettingChange itself has
// the body before the value, so the fields are set by name here.
SettingChange Change(Setting setting, double value, int body = SettingChange::kEveryBody)
{
    SettingChange change;
    change.setting = setting;
    change.value = value;
    change.body = body;
    return change;
}

// Three small blocks in a world with gravity, each with its own fracture limits and widths, and
// the settings that act on them.
struct SettingsWorld
{
    // The order of these members matters: the world is given plain pointers to the blocks and to
    // gravity, and members are destroyed in reverse, so the world goes before what it points to.
    // The settings are built from the world and the schedule and therefore come after both.
    std::vector<std::unique_ptr<Physics::Body>> blocks;
    GravityForce gravity{Physics::Vector3(0.0, -0.06, 0.0)};
    Physics::World world;
    Frame::StepSchedule schedule;
    DemoSettings settings{world, schedule};

    SettingsWorld()
    {
        // The blocks differ on purpose: widths 1, 2 and 3, and longest links of 3, 2 and 1 rest
        // lengths. A change that lands on the wrong body, or a limit checked against only the
        // first one, then shows up.
        for (int n = 0; n < 3; ++n)
        {
            blocks.push_back(force_test::MakeBlock(3, 3, 3, 10.0, Physics::Vector3(100.0 * n, 0, 0),
                                                   {0.5, 3.0 - n, 0.8}));
            blocks.back()->neighborhoodWidth = 1 + n;
            blocks.back()->fracturing = false;
            blocks.back()->collisionsEnabled = true;
            world.AddBody(blocks.back().get());
        }
        // The settings object already exists when gravity is added, so it has to look the force up
        // in the world when it is used and not when it is built.
        world.AddEnvironmentForce(&gravity);
    }

    // Every value of every body-held setting, body by body, and gravity: what a refusal must
    // leave as it was.
    std::vector<double> Snapshot() const
    {
        // The layout is seven values for body 0, seven for body 1, seven for body 2 and then the
        // three parts of gravity, 24 in all. The test of single-body changes computes an index
        // from this, so the order must not shift.
        std::vector<double> values;
        for (int b = 0; b < 3; ++b)
            for (Setting s : {Setting::NeighborhoodWidth, Setting::SolverMode, Setting::Fracturing,
                              Setting::RestLengthMultMin, Setting::RestLengthMultMax, Setting::AngleDifMax,
                              Setting::Collisions})
                values.push_back(settings.Value(s, b));
        values.push_back(gravity.Gravity().x);
        values.push_back(gravity.Gravity().y);
        values.push_back(gravity.Gravity().z);
        return values;
    }
};
}  // namespace

TEST(DemoSettings, EveryBodySettingReachesEveryBodyOrJustTheOneNamed)
{
    struct Case
    {
        Setting setting;
        double value;
    };
    const Case cases[] = {
        {Setting::NeighborhoodWidth, 4}, {Setting::SolverMode, 1},       {Setting::Fracturing, 1},
        {Setting::RestLengthMultMin, 0.3}, {Setting::RestLengthMultMax, 2.5}, {Setting::AngleDifMax, 1.2},
        {Setting::Collisions, 0},
    };
    for (const Case& c : cases)
    {
        SettingsWorld every;
        EXPECT_EQ(every.settings.Apply(Change(c.setting, c.value)), "") << Frame::SettingName(c.setting);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(every.settings.Value(c.setting, b), c.value) << Frame::SettingName(c.setting) << " body " << b;

        SettingsWorld one;
        const std::vector<double> before = one.Snapshot();
        EXPECT_EQ(one.settings.Apply(Change(c.setting, c.value, 1)), "") << Frame::SettingName(c.setting);
        EXPECT_EQ(one.settings.Value(c.setting, 1), c.value) << Frame::SettingName(c.setting);
        std::vector<double> after = one.Snapshot();
        // Only body 1's entry of this setting moved.
        const size_t changed = 7 + static_cast<size_t>(c.setting);
        // Putting the old value back in that one entry lets the two whole lists be compared, so a
        // change to any other body or to gravity fails the test.
        after[changed] = before[changed];
        EXPECT_EQ(after, before) << Frame::SettingName(c.setting) << " reached another body";
    }
}

TEST(DemoSettings, TheEngineFieldsFollowTheSwitches)
{
    SettingsWorld w;
    ASSERT_EQ(w.settings.Apply(Change(Setting::SolverMode, 1)), "");
    ASSERT_EQ(w.settings.Apply(Change(Setting::Fracturing, 1, 2)), "");
    ASSERT_EQ(w.settings.Apply(Change(Setting::Collisions, 0, 0)), "");
    ASSERT_EQ(w.settings.Apply(Change(Setting::NeighborhoodWidth, 0, 1)), "");
    // The fields are read straight from the bodies here. Going through Value would not notice if
    // Value and Apply agreed with each other but used the wrong field.
    for (int b = 0; b < 3; ++b)
    {
        EXPECT_TRUE(w.blocks[b]->fullShapeMatching);
        EXPECT_EQ(w.blocks[b]->fracturing, b == 2);
        EXPECT_EQ(w.blocks[b]->collisionsEnabled, b != 0);
    }
    // Width 0 is the lower end of the accepted range and must be stored like any other width.
    EXPECT_EQ(w.blocks[1]->neighborhoodWidth, 0);
    // The world steps on with what was set: a width changed between steps is taken up.
    EXPECT_NO_THROW(w.world.Update());
}

TEST(DemoSettings, GravityPullsDownByTheValueAndKeepsItsOtherComponents)
{
    SettingsWorld w;
    // The sideways parts are made nonzero so that a change which rebuilt the vector from the
    // downward pull alone would be caught.
    w.gravity.SetGravity(Physics::Vector3(0.01, -0.06, 0.02));
    EXPECT_DOUBLE_EQ(w.settings.Value(Setting::Gravity, SettingChange::kEveryBody), 0.06);
    ASSERT_EQ(w.settings.Apply(Change(Setting::Gravity, 0.25)), "");
    EXPECT_EQ(w.gravity.Gravity().x, 0.01);
    // The setting is the strength of the downward pull, so its sign is the reverse of y: y = -0.06
    // reads as 0.06, and 0.25 is stored as -0.25.
    EXPECT_EQ(w.gravity.Gravity().y, -0.25);
    EXPECT_EQ(w.gravity.Gravity().z, 0.02);
}

TEST(DemoSettings, ARefusalSaysWhyAndChangesNothing)
{
    struct Case
    {
        SettingChange change;
        std::string reason;
    };
    // The cases cover values out of range, fractions where whole numbers are needed, body numbers
    // the scene lacks and settings that belong to no single body. Bodies count from 0, so 3 is the
    // first number too high, and -2 is not taken as the mark for every body. The messages are
    // compared word for word.
    const Case cases[] = {
        {Change(Setting::NeighborhoodWidth, 12), "width 12 is outside 0..11"},
        {Change(Setting::NeighborhoodWidth, -1, 2), "width -1 is outside 0..11"},
        {Change(Setting::NeighborhoodWidth, 1.5), "the width takes a whole number"},
        {Change(Setting::SolverMode, 2), "the solver mode is 0 (averaged) or 1 (least squares)"},
        {Change(Setting::Fracturing, 0.5), "a switch is 0 (off) or 1 (on)"},
        {Change(Setting::Collisions, -1), "a switch is 0 (off) or 1 (on)"},
        // Body 2's longest link is 1 rest length: the bodies before it would take 1 as their shortest,
        // but a change for every body is made for all of them or for none.
        {Change(Setting::RestLengthMultMin, 1), "the shortest link 1 is not below the longest, 1"},
        {Change(Setting::RestLengthMultMin, -0.1, 2), "the shortest link -0.1 is outside 0..1 rest lengths"},
        {Change(Setting::RestLengthMultMax, 0.9), "the longest link 0.9 is outside 1..100 rest lengths"},
        {Change(Setting::AngleDifMax, 0), "the largest bend 0 is outside 0..6.2832 radians (0 excluded)"},
        {Change(Setting::NeighborhoodWidth, 2, 3), "there is no body 3 (the scene has 3)"},
        {Change(Setting::NeighborhoodWidth, 2, -2), "there is no body -2 (the scene has 3)"},
        {Change(Setting::Gravity, 0.1, 1), "gravity pulls every body alike"},
        {Change(Setting::Gravity, 3), "gravity 3 is outside -2..2"},
        {Change(Setting::StepsPerFrame, 0), "steps per frame 0 is outside 1..20"},
        {Change(Setting::Count, 1), "no such setting"},
    };
    for (const Case& c : cases)
    {
        SettingsWorld w;
        const std::vector<double> before = w.Snapshot();
        EXPECT_EQ(w.settings.Apply(c.change), c.reason);
        EXPECT_EQ(w.Snapshot(), before) << c.reason;
        // The schedule is not part of the snapshot, so it is checked separately against its
        // starting value of 1.
        EXPECT_EQ(w.schedule.StepsPerFrame(), 1);
    }
}

TEST(DemoSettings, GravityIsRefusedWhenTheSceneHasNone)
{
    SettingsWorld w;
    // This only takes the force out of the world's list. The gravity object belongs to the fixture
    // and can still be read below to show that the refused change did not reach it.
    w.world.forces.clear();
    EXPECT_EQ(w.settings.Apply(Change(Setting::Gravity, 0.1)), "the scene has no gravity force");
    EXPECT_EQ(w.gravity.Gravity().y, -0.06);
}
