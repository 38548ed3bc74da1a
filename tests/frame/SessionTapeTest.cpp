// The session tape between a program's frames and its file: a replay hands every frame the input
// and steps the recording saw, sends each settings change before the frame it preceded, and ends
// after the last frame.

#include "frame/SessionTape.h"

#include "frame/input/InputHandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace Frame;

namespace
{
struct Applied
{
    int64_t frame;
    Setting setting;
    double value;
};

// A program's settings as far as the tape sees them: every change applied, noted with the frame
// it came in; a width of 12 is refused.
struct Program
{
    SessionTape tape;
    InputHandler input;
    std::vector<Applied> applied;
    SettingsChannel settings{[this](const SettingChange& change) -> std::string {
        if (change.setting == Setting::NeighborhoodWidth && change.value == 12.0)
            return "width 12 is outside 0..11";
        applied.push_back({tape.Frame(), change.setting, change.value});
        return "";
    }};
};

std::string TempPath(const char* name)
{
    return ::testing::TempDir() + name + std::to_string(::getpid());
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(SessionTape, ReplayGivesEveryFrameTheRecordedInputStepsAndSettings)
{
    const std::string path = TempPath("tape_round_trip");
    std::string reason;
    {
        Program recorder;
        ASSERT_TRUE(recorder.tape.Record(path, &reason)) << reason;
        ASSERT_TRUE(recorder.tape.Start("GhoulfallDemo", 42, 800, 600, recorder.settings, &reason)) << reason;
        recorder.settings.Send({Setting::Paused, SettingChange::kEveryBody, 1.0});
        for (int32_t f = 1; f <= 4; ++f)
        {
            ASSERT_TRUE(recorder.tape.BeginFrame(recorder.input, nullptr, recorder.settings));
            // What the devices reported this frame: Q pressed in frame 2, the left button held
            // in frames 3 and 4, the mouse moving all along.
            recorder.input.mKeyPressed[16] = recorder.input.mKeyDown[16] = f == 2;
            recorder.input.mMouseDown[0] = f >= 3;
            recorder.input.mMousePressed[0] = f == 3;
            recorder.input.mMousePosition = Ogre::Vector2(0.1f * f, 0.5f);
            recorder.tape.EndFrame(recorder.input, nullptr, f == 2 ? 1 : 0);
            // A change a key made: the recorded key makes it again in a replay, so the tape
            // must not send it a second time.
            if (f == 3)
                EXPECT_EQ(recorder.settings.Send({Setting::Paused, SettingChange::kEveryBody, 0.0, true}), "");
            if (f == 2)
            {
                recorder.settings.Send({Setting::SingleStep, SettingChange::kEveryBody, 0.0});
                // A refused change changed nothing, so a replay must not send it.
                EXPECT_FALSE(recorder.settings.Send({Setting::NeighborhoodWidth, 0, 12.0}).empty());
            }
        }
        recorder.tape.Finish(0xabcdef);
    }
    const std::string text = Contents(path);

    Program player;
    ASSERT_TRUE(player.tape.LoadReplay(path, "GhoulfallDemo", &reason)) << reason << "\n" << text;
    ASSERT_TRUE(player.tape.Start("GhoulfallDemo", 42, 800, 600, player.settings, &reason)) << reason;
    for (int32_t f = 1; f <= 4; ++f)
    {
        SCOPED_TRACE("frame " + std::to_string(f));
        // Whatever the user does during a replay is overwritten by the recording.
        player.input.mKeyPressed[30] = player.input.mMouseDown[1] = true;
        ASSERT_TRUE(player.tape.BeginFrame(player.input, nullptr, player.settings));
        EXPECT_EQ(player.input.mKeyPressed[16], f == 2);
        EXPECT_EQ(player.input.mKeyDown[16], f == 2);
        EXPECT_FALSE(player.input.mKeyPressed[30]);
        EXPECT_EQ(player.input.mMouseDown[0], f >= 3);
        EXPECT_EQ(player.input.mMousePressed[0], f == 3);
        EXPECT_FALSE(player.input.mMouseDown[1]);
        EXPECT_EQ(player.input.mMousePosition, Ogre::Vector2(0.1f * f, 0.5f));
        EXPECT_EQ(player.tape.Steps(7), f == 2 ? 1 : 0);
        player.tape.EndFrame(player.input, nullptr, 0);
    }
    EXPECT_FALSE(player.tape.BeginFrame(player.input, nullptr, player.settings)) << "the recording had 4 frames";

    // The pause before the first frame's input, the single step after the second frame's end:
    // sent as the third frame began, while the tape had begun two; the key's resume not at all.
    ASSERT_EQ(player.applied.size(), 2u) << text;
    EXPECT_EQ(player.applied[0].setting, Setting::Paused);
    EXPECT_EQ(player.applied[0].frame, 0);
    EXPECT_EQ(player.applied[0].value, 1.0);
    EXPECT_EQ(player.applied[1].setting, Setting::SingleStep);
    EXPECT_EQ(player.applied[1].frame, 2);
    std::remove(path.c_str());
}

TEST(SessionTape, RefusesAFileItCannotReadOrThatAnotherProgramMade)
{
    std::string reason;
    SessionTape missing;
    EXPECT_FALSE(missing.LoadReplay(TempPath("no_such_tape"), "MoofallDemo", &reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_FALSE(missing.IsReplaying());

    const std::string path = TempPath("tape_other_program");
    {
        Program recorder;
        ASSERT_TRUE(recorder.tape.Record(path, &reason)) << reason;
        ASSERT_TRUE(recorder.tape.Start("GhoulfallDemo", 42, 800, 600, recorder.settings, &reason));
        recorder.tape.Finish(1);
    }
    SessionTape other;
    EXPECT_FALSE(other.LoadReplay(path, "MoofallDemo", &reason));
    EXPECT_EQ(reason, "it was recorded by GhoulfallDemo, not by MoofallDemo");
    EXPECT_FALSE(other.IsReplaying());

    Program fits;
    ASSERT_TRUE(fits.tape.LoadReplay(path, "GhoulfallDemo", &reason)) << reason;
    EXPECT_FALSE(fits.tape.Start("GhoulfallDemo", 43, 800, 600, fits.settings, &reason));
    EXPECT_NE(reason.find("another scene"), std::string::npos) << reason;
    std::remove(path.c_str());
}
