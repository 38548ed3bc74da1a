/*
 * Drives the demo's frame loop from a faked keyboard and checks the step count, the printed lines
 * and the resulting state. The first tests go through Tick, which reads the keys, acts on new
 * presses and then takes its steps; a key has to be missing for one tick before it can count as
 * pressed again. The later tests update the input handler themselves before ProcessFrame, and
 * start real child processes from scripts in a temporary folder. That folder becomes the working
 * directory of the whole test process, so the fixture has to go back afterwards.
 */
#include "DemoBase.h"
#include "EmptyDemo.h"
#include "frame/ControlsPanel.h"

#include "../platform/ChildProcesses.h"
#include "FakeInputReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
// The enum is unscoped so that its values convert to the plain ints of the reader's key set
// without a cast.
enum Key : int
{
    kEscape = 0x01, kQ = 0x10, kR = 0x13, kP = 0x19, kF = 0x21, kV = 0x2F, kSpace = 0x39, kF1 = 0x3B, kF3 = 0x3D, kF10 = 0x44
};

// A frame without a renderer: Tick's keys act on its state, and steps are counted instead of run.
class CountingDemo : public DemoBase
{
public:
    // The input handler reads from this object's own reader, so changing reader.keys is all it
    // takes to press or release a key.
    CountingDemo() { mInputHandler.mInputReader = &reader; }
    // Tick calls this once for each step it takes, so the counter tells a tick without a step from
    // one with several.
    void Update() override { ++steps; }

    // One Tick with exactly these keys held.
    bool TickWith(std::set<int> keys)
    {
        // The new set replaces the old one: a key left out is released, and TickWith({}) lets go
        // of everything.
        reader.keys = std::move(keys);
        return Tick();
    }

    FakeInputReader reader;
    int steps = 0;
};
} // namespace

TEST(DemoBaseTick, EscapeAndF10EndTheLoopWithoutAStepButAfterTheShadowKey)
{
    for (int quit : {kEscape, kF10})
    {
        // Each quit key gets a fresh demo, because V moves the shadow index on from 0 and the
        // check below expects exactly one move. V is held together with the quit key to show that
        // it is still handled in the tick that returns false.
        CountingDemo demo;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(demo.TickWith({quit, kV})) << quit;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Current: Texture Shadows\n");
        EXPECT_EQ(demo.GetShadowTechIndex(), 1);
        EXPECT_EQ(demo.steps, 0);
    }
}

TEST(DemoBaseTick, StepsOncePerTickUntilPaused)
{
    CountingDemo demo;
    EXPECT_TRUE(demo.TickWith({}));
    EXPECT_TRUE(demo.TickWith({}));
    EXPECT_EQ(demo.steps, 2);

    // Space and P in the same tick toggle once: paused, and this tick takes no step.
    EXPECT_TRUE(demo.TickWith({kSpace, kP}));
    EXPECT_TRUE(demo.IsPaused());
    EXPECT_EQ(demo.steps, 2);
    // Still held: no further toggle.
    EXPECT_TRUE(demo.TickWith({kSpace, kP}));
    EXPECT_TRUE(demo.IsPaused());
    EXPECT_EQ(demo.steps, 2);

    EXPECT_TRUE(demo.TickWith({kP}));
    EXPECT_TRUE(demo.TickWith({kP}));
    EXPECT_TRUE(demo.IsPaused()) << "P was never released, so it was not pressed again";
    // The empty tick releases P but is still paused, so it takes no step. The next tick sees a new
    // press, resumes and steps at once, which brings the count from 2 to 3.
    EXPECT_TRUE(demo.TickWith({}));
    EXPECT_TRUE(demo.TickWith({kP}));
    EXPECT_FALSE(demo.IsPaused());
    EXPECT_EQ(demo.steps, 3);
}

TEST(DemoBaseTick, QStepsExactlyOncePerPressWhilePaused)
{
    CountingDemo demo;
    demo.SetPaused(true);
    // Each entry holds the keys for one tick and the total steps expected after it, not the steps
    // of that tick. Three ticks with Q held stay at 1; only after the empty tick does Q bring the
    // total to 2.
    const std::vector<std::pair<std::set<int>, int>> ticks = {
        {{}, 0}, {{kQ}, 1}, {{kQ}, 1}, {{kQ}, 1}, {{}, 1}, {{kQ}, 2}, {{}, 2},
    };
    for (size_t i = 0; i < ticks.size(); ++i)
    {
        EXPECT_TRUE(demo.TickWith(ticks[i].first));
        EXPECT_EQ(demo.steps, ticks[i].second) << "tick " << i;
    }
}

TEST(DemoBaseTick, PauseAndSingleStepKeysGoThroughTheSettingsChannel)
{
    CountingDemo demo;
    std::vector<std::pair<Frame::Setting, double>> heard;
    demo.GetSettingsChannel().AddListener(
        [&heard](const Frame::SettingChange& change) { heard.push_back({change.setting, change.value}); });
    testing::internal::CaptureStdout();
    demo.TickWith({kQ});  // running: Q asks for nothing
    // This tick also releases Q, so the Q after the next empty tick is a new press. By then the
    // demo is paused, and it becomes a single step.
    demo.TickWith({kSpace});
    demo.TickWith({});
    demo.TickWith({kQ});
    demo.TickWith({});
    demo.TickWith({kP});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Setting Paused = 1 for every body\n"
                                                      "Setting SingleStep = 1 for every body\n"
                                                      "Setting Paused = 0 for every body\n");
    // The listener must hear the same three changes in the same order as the printed lines. The Q
    // pressed while running appears in neither.
    const std::vector<std::pair<Frame::Setting, double>> expected = {
        {Frame::Setting::Paused, 1.0}, {Frame::Setting::SingleStep, 1.0}, {Frame::Setting::Paused, 0.0}};
    EXPECT_EQ(heard, expected);
    // A pause sent by anyone else (the panel, a replay) is the same state the keys change.
    demo.GetSettingsChannel().Send({Frame::Setting::Paused, Frame::SettingChange::kEveryBody, 1.0});
    EXPECT_TRUE(demo.IsPaused());
}

TEST(DemoBaseTick, EachTickTakesTheStepsTheScheduleGives)
{
    CountingDemo demo;
    testing::internal::CaptureStdout();
    // Send hands back the reason for a refusal, or an empty string when the change was accepted.
    auto send = [&demo](Frame::Setting setting, double value) {
        return demo.GetSettingsChannel().Send({setting, Frame::SettingChange::kEveryBody, value});
    };
    ASSERT_EQ(send(Frame::Setting::StepsPerFrame, 3), "");
    demo.TickWith({});
    EXPECT_EQ(demo.steps, 3);
    ASSERT_EQ(send(Frame::Setting::SlowMotion, 2), "");
    // With slow motion at 2, one tick in two takes steps: four ticks add 2 * 3 = 6 to the 3
    // already counted, giving 9.
    for (int tick = 0; tick < 4; ++tick)
        demo.TickWith({});
    EXPECT_EQ(demo.steps, 9);
    EXPECT_EQ(send(Frame::Setting::StepsPerFrame, 99), "steps per frame 99 is outside 1..20");
    // The refused 99 leaves 3 steps per frame in force. This fifth slow-motion tick is one that
    // steps, so the count goes from 9 to 12.
    demo.TickWith({});
    EXPECT_EQ(demo.steps, 12);
    const std::string out = testing::internal::GetCapturedStdout();
    // The output also holds lines for the accepted changes, so the refusal is searched for instead
    // of compared with the whole text.
    EXPECT_NE(out.find("Setting StepsPerFrame = 99 for every body refused: steps per frame 99 is outside 1..20\n"),
              std::string::npos)
        << out;
}

TEST(DemoBaseTick, FCyclesMeshQuickTerminalsAndLeavesOtherModesAlone)
{
    CountingDemo demo;
    ASSERT_EQ(demo.GetRenderingMode(), 0);
    // Starting from mode 0, four presses go through 1 and 2, wrap to 0 and reach 1 again. The
    // empty tick after each press makes the next F a new one.
    const int expected[] = {1, 2, 0, 1};
    for (int mode : expected)
    {
        demo.TickWith({kF});
        demo.TickWith({});
        EXPECT_EQ(demo.GetRenderingMode(), mode);
    }
    // Mode 7 is outside the cycle of 0 to 2, and F must leave it as it is instead of pulling it
    // back in.
    demo.SetMeshBodyRenderingMode(7);
    demo.TickWith({kF});
    EXPECT_EQ(demo.GetRenderingMode(), 7);
}

TEST(DemoBaseTick, VCyclesTheShadowTechniquesThroughNone)
{
    CountingDemo demo;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 4; ++i)
    {
        demo.TickWith({kV});
        demo.TickWith({});
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Current: Texture Shadows\nCurrent: Stencil Shadows\nCurrent: None\nCurrent: Texture Shadows\n");
    // Four presses over three techniques wrap once and end one past the start, at index 1. The
    // same index picks the entry of mShadowTech, so the printed names and that table have to keep
    // the same order.
    EXPECT_EQ(demo.GetShadowTechIndex(), 1);
    EXPECT_EQ(DemoBase::mShadowTech[demo.GetShadowTechIndex()], Ogre::SHADOWTYPE_TEXTURE_ADDITIVE);
}

TEST(DemoBaseTick, RDropsWithoutSteppingWhilePaused)
{
    CountingDemo demo;
    demo.SetPaused(true);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(demo.TickWith({kR}));
    EXPECT_TRUE(demo.TickWith({kR}));
    // The demo has no bodies, yet the line is printed with a count of 0, which makes the key press
    // visible. R acts while paused but neither resumes nor steps.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Dropped 0 creatures from the top\n")
        << "held, R drops once";
    EXPECT_EQ(demo.steps, 0);
}

namespace
{
// EmptyDemo in a temporary folder holding stand-ins for both sibling programs.
class EmptyDemoSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Programs an earlier test started must not count as this one's.
        ReapChildren();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        mOldCwd = cwd;
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/empty-demo-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
        ASSERT_EQ(chdir(mDir.c_str()), 0);
        for (const char* name : {"MoofallDemo", "StrollDemo"})
        {
            std::ofstream script(name);
            // A started script leaves a marker file in the folder it runs in, which is how Ran
            // learns which program ran.
            script << "#!/bin/sh\ntouch " << name << ".started\n";
            // Closing comes before any start: it flushes the text to disk, and a file still open
            // for writing may be refused as a program.
            script.close();
            chmod(name, 0755);
        }
    }
    void TearDown() override
    {
        // Leaving the folder comes first, since the next command deletes it and later tests need a
        // working directory that exists.
        ASSERT_EQ(chdir(mOldCwd.c_str()), 0);
        std::system(("rm -rf '" + mDir + "'").c_str());
    }
    // Which stand-ins ran, once every started program has ended ("MoofallDemo StrollDemo " for
    // both); fails the test unless exactly that many programs were started.
    static std::string Ran(int started)
    {
        // The marker is written by the child, so looking before the child has ended could miss it.
        // EXPECT is used because the ASSERT macros need a function returning void.
        EXPECT_EQ(ReapChildren(), started);
        std::string ran;
        for (const char* name : {"MoofallDemo", "StrollDemo"})
            if (access((std::string(name) + ".started").c_str(), F_OK) == 0)
                ran += std::string(name) + " ";
        return ran;
    }
    std::string mOldCwd;
    std::string mDir;
};
} // namespace

TEST_F(EmptyDemoSwitchTest, F1AndF3TogetherStartOnlyMoofallDemo)
{
    FakeInputReader reader;
    EmptyDemo demo;
    demo.GetInputHandler()->mInputReader = &reader;
    reader.keys = {kF1, kF3};
    // ProcessFrame acts on the keys as of the last handler update, so this has to come between
    // setting the keys and running the frame.
    demo.GetInputHandler()->Update();
    EXPECT_FALSE(demo.ProcessFrame());
    EXPECT_EQ(Ran(1), "MoofallDemo ");
}

TEST_F(EmptyDemoSwitchTest, F3StartsStrollDemoAndOtherFramesGoOn)
{
    FakeInputReader reader;
    EmptyDemo demo;
    demo.GetInputHandler()->mInputReader = &reader;
    demo.GetInputHandler()->Update();
    EXPECT_TRUE(demo.ProcessFrame());
    EXPECT_EQ(Ran(0), "");

    reader.keys = {kF3};
    demo.GetInputHandler()->Update();
    EXPECT_FALSE(demo.ProcessFrame());
    EXPECT_EQ(Ran(1), "StrollDemo ");
}

TEST_F(EmptyDemoSwitchTest, ASiblingThatCannotStartIsNamedWithTheReasonAndTheDemoRunsOn)
{
    // Two different failures are set up: StrollDemo is gone, while MoofallDemo exists but has lost
    // its execute permission. Each has to print its own system reason.
    ASSERT_EQ(unlink("StrollDemo"), 0);
    ASSERT_EQ(chmod("MoofallDemo", 0644), 0);
    FakeInputReader reader;
    EmptyDemo demo;
    demo.GetInputHandler()->mInputReader = &reader;
    testing::internal::CaptureStdout();
    for (int key : {kF3, kF1})
    {
        reader.keys = {key};
        demo.GetInputHandler()->Update();
        EXPECT_TRUE(demo.ProcessFrame()) << "key " << key;
        // The empty update releases the key before the next one is tried.
        reader.keys = {};
        demo.GetInputHandler()->Update();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not start ./StrollDemo: No such file or directory\n"
                                                      "Could not start ./MoofallDemo: Permission denied\n");
    // A failed start must also leave no child process behind to be reaped.
    EXPECT_EQ(Ran(0), "");
}

TEST_F(EmptyDemoSwitchTest, ThePanelListsASiblingProgramOnlyWhenItSitsInTheWorkingFolder)
{
    auto listed = [] {
        std::string keys;
        // Every entry ends in a semicolon, so searching for ";F1;" cannot match F10. The first
        // entry has no semicolon before it and would not be found this way.
        for (const Control& control : ListedControls(EmptyDemo::Controls()))
            keys += control.keys + ";";
        return keys;
    };
    const std::string both = listed();
    EXPECT_NE(both.find(";F1;"), std::string::npos) << both;
    EXPECT_NE(both.find(";F3;"), std::string::npos) << both;
    for (const char* key : {";H;", ";R;", ";M;", ";Q;", ";V;", ";F;", ";Tab;", ";C;"})
        EXPECT_NE(both.find(key), std::string::npos) << key << " missing from " << both;

    // A file that is there but cannot be run does not count either.
    ASSERT_EQ(chmod("MoofallDemo", 0644), 0);
    ASSERT_EQ(unlink("StrollDemo"), 0);
    const std::string none = listed();
    EXPECT_EQ(none.find(";F1;"), std::string::npos) << none;
    EXPECT_EQ(none.find(";F3;"), std::string::npos) << none;
    // Exactly the two sibling entries are filtered out; every other control stays listed whatever
    // the folder holds.
    EXPECT_EQ(ListedControls(EmptyDemo::Controls()).size() + 2, EmptyDemo::Controls().size());
}
