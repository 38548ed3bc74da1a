// Session recordings: what is written reads back bit for bit, and a file that is damaged, cut
// short, of another version or from another program or scene is refused with its reason.

#include "frame/SessionFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

using namespace Frame;

namespace
{
// The default program, the scene and the window size are the ones the tests below pass when a
// recording is meant to be accepted.
SessionHeader Header(const std::string& program = "GhoulfallDemo")
{
    SessionHeader header;
    header.program = program;
    header.scene = 0x0123456789abcdefull;
    header.windowWidth = 800;
    header.windowHeight = 600;
    return header;
}

// Three frames: a key held over two of them and pressed in the first, a right-button drag whose
// mouse moves, a camera that turns once, and settings before the first frame and after the
// second. Values whose bits a decimal round trip could lose: a negative zero, a denormal.
struct Recording
{
    std::vector<FrameRecord> frames;
    std::vector<TimedSetting> settings;
    // Handed to the writer's End and expected back as endHash. The top bit is set, so the value
    // needs all 64 bits unsigned.
    uint64_t hash = 0xfedcba9876543210ull;
    std::string text;

    Recording()
    {
        FrameRecord a;
        a.steps = 1;
        a.keysDown[17] = a.keysPressed[17] = true;
        a.keysDown[236] = true;
        a.buttonsDown[1] = a.buttonsPressed[1] = true;
        a.mouse[0] = 0.25f;
        a.mouse[1] = -0.0f;
        a.camera[0] = 1.5f;
        a.camera[2] = std::numeric_limits<float>::denorm_min();
        // A copy of the first frame, so the camera and the second mouse value stay equal bit for
        // bit. The keys and the button stay down while their pressed sets are emptied: held, but
        // not newly pressed.
        FrameRecord b = a;
        b.steps = 0;
        b.keysPressed.reset();
        b.buttonsPressed.reset();
        b.mouse[0] = 0.75f;
        FrameRecord c = b;
        c.steps = 3;
        c.keysDown.reset();
        c.buttonsDown.reset();
        c.camera[3] = 0.5f;
        c.camera[4] = -0.5f;
        frames = {a, b, c};

        SettingChange paused{Setting::Paused, SettingChange::kEveryBody, 1.0};
        SettingChange width{Setting::NeighborhoodWidth, 3, -0.0};
        // The number is the count of frames written before the setting: 0 for the one ahead of the
        // first frame, 2 for both after the second. Sending Paused again with the same value still
        // counts as an entry of its own.
        settings = {{0, paused}, {2, width}, {2, paused}};

        // A setting is written without a frame number; its place among the calls gives it. The
        // calls must therefore follow the order of the two lists above, with End last, before the
        // text is taken.
        std::ostringstream out;
        SessionWriter writer(out, Header());
        writer.WriteSetting(paused);
        writer.WriteFrame(a);
        writer.WriteFrame(b);
        writer.WriteSetting(width);
        writer.WriteSetting(paused);
        writer.WriteFrame(c);
        writer.End(hash);
        text = out.str();
    }
};

bool SameBits(float a, float b)
{
    // Comparing with == would take -0.0 and 0.0 for equal and so miss a lost sign.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The text with its checksum line made anew, as a file written that way would carry it.
std::string Resigned(const std::string& text)
{
    // The search starts before the final newline and so finds the one that ends the line before
    // the checksum. The text has to end in a newline, and its last line is dropped whatever it
    // holds.
    const size_t last = text.rfind('\n', text.size() - 2);
    const std::string body = text.substr(0, last + 1);
    char sum[40];
    std::snprintf(sum, sizeof sum, "checksum %016llx\n", static_cast<unsigned long long>(Fnv1a(body.data(), body.size())));
    return body + sum;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced. Text that is not found fails the test, since the case
    // would otherwise run on an unchanged recording.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

TEST(SessionFile, ReadsBackEveryFrameAndSettingBitForBit)
{
    const Recording recording;
    Session session;
    std::string reason;
    ASSERT_TRUE(ReadSession(recording.text, "GhoulfallDemo", &session, &reason)) << reason << "\n" << recording.text;

    EXPECT_EQ(session.header.program, "GhoulfallDemo");
    EXPECT_EQ(session.header.scene, 0x0123456789abcdefull);
    EXPECT_EQ(session.header.windowWidth, 800);
    EXPECT_EQ(session.header.windowHeight, 600);
    EXPECT_EQ(session.endHash, recording.hash);
    ASSERT_EQ(session.frames.size(), recording.frames.size());
    for (size_t i = 0; i < session.frames.size(); ++i)
    {
        const FrameRecord& got = session.frames[i];
        const FrameRecord& want = recording.frames[i];
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(got.steps, want.steps);
        EXPECT_EQ(got.keysDown, want.keysDown);
        EXPECT_EQ(got.keysPressed, want.keysPressed);
        EXPECT_EQ(got.buttonsDown, want.buttonsDown);
        EXPECT_EQ(got.buttonsPressed, want.buttonsPressed);
        for (int m = 0; m < 2; ++m)
            EXPECT_TRUE(SameBits(got.mouse[m], want.mouse[m])) << "mouse " << m;
        for (int c = 0; c < 7; ++c)
            EXPECT_TRUE(SameBits(got.camera[c], want.camera[c])) << "camera " << c;
    }
    ASSERT_EQ(session.settings.size(), recording.settings.size());
    for (size_t i = 0; i < session.settings.size(); ++i)
    {
        const TimedSetting& got = session.settings[i];
        const TimedSetting& want = recording.settings[i];
        EXPECT_EQ(got.beforeFrame, want.beforeFrame) << i;
        EXPECT_EQ(got.change.setting, want.change.setting) << i;
        EXPECT_EQ(got.change.body, want.change.body) << i;
        // SameBits takes floats, so the double is compared by its bytes here; the width of -0.0
        // needs it.
        EXPECT_EQ(std::memcmp(&got.change.value, &want.change.value, sizeof(double)), 0) << i;
    }
}

TEST(SessionFile, WritesOnlyWhatChangedFromFrameToFrame)
{
    // The mouse values are the bits of the floats in hex: 0.75 is 3f400000 and -0.0 is 80000000.
    // No line says that the first frame's presses are over, so a press holds for one frame only,
    // whereas keys held down carry on until a new line changes them.
    const Recording recording;
    // The second frame changed only the mouse, and the settings sent after it follow it; the
    // third changed keys, buttons and camera.
    EXPECT_NE(recording.text.find("frame 2 0\nmouse 3f400000 80000000\nsetting NeighborhoodWidth 3 "),
              std::string::npos);
    // A bare down line means that no key is held any more.
    EXPECT_NE(recording.text.find("frame 3 3\ndown\nbuttons 000 000\ncamera "), std::string::npos);
}

TEST(SessionFile, RefusesDamagedOrForeignRecordingsWithTheReason)
{
    const Recording recording;
    const std::string& good = recording.text;
    struct Case
    {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The file's kind and version are judged before its checksum: the later version keeps its old
    // checksum and is still refused for the version. Edits to the program or the contents go
    // through Resigned, or the checksum would be reported instead. For the missing end line,
    // "checksum 0" is just a last line for Resigned to replace. The garbage gives its length of 10
    // because it holds zero bytes.
    const Case cases[] = {
        {"empty", "", "it is not a session recording"},
        {"garbage", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "it is not a session recording"},
        {"another text file", "program GhoulfallDemo\n", "it is not a session recording"},
        {"a later version", Replaced(good, "session-recording 1", "session-recording 2"),
         "it is of format version 2, this program reads version 1"},
        {"cut inside a line", good.substr(0, good.size() / 2), "it is cut short (its checksum line is missing)"},
        {"cut before the checksum", good.substr(0, good.find("checksum")),
         "it is cut short (its checksum line is missing)"},
        {"checksum cut short", good.substr(0, good.size() - 3) + "\n", "its checksum line is malformed"},
        {"one byte changed", Replaced(good, "frame 3 3", "frame 3 4"),
         "its checksum does not match its contents (the file is damaged)"},
        {"wrong checksum", good.substr(0, good.find("checksum ")) + "checksum 0000000000000000\n",
         "its checksum does not match its contents (the file is damaged)"},
        {"another program", Resigned(Replaced(good, "program GhoulfallDemo", "program MoofallDemo")),
         "it was recorded by MoofallDemo, not by GhoulfallDemo"},
        {"a frame left out", Resigned(Replaced(good, "frame 2 0\n", "")),
         "line 15: frame 3 where frame 2 was due"},
        {"too many steps", Resigned(Replaced(good, "frame 3 3", "frame 3 1001")),
         "line 16: the steps of a frame are not a whole number from 0 to 1000"},
        {"a key out of range", Resigned(Replaced(good, "down 17 236", "down 17 237")),
         "line 7: '237' is not a key code from 0 to 236"},
        {"an unknown setting", Resigned(Replaced(good, "setting Paused", "setting Warp")),
         "line 5: no setting is called 'Warp'"},
        {"frames miscounted at the end", Resigned(Replaced(good, "end 3 ", "end 4 ")),
         "line 20: the end line counts 4 frames, the file holds 3"},
        {"no end line", Resigned(good.substr(0, good.find("end 3 ")) + "checksum 0\n"), "the end line is missing"},
    };
    for (const Case& c : cases)
    {
        Session session;
        std::string reason;
        EXPECT_FALSE(ReadSession(c.text, "GhoulfallDemo", &session, &reason)) << c.what;
        // The whole reason is compared, line number included, so a line added to the written form
        // shifts the numbers expected above.
        EXPECT_EQ(reason, c.reason) << c.what;
    }
}

TEST(SessionFile, FitsOnlyTheSceneAndWindowItWasRecordedIn)
{
    const Recording recording;
    Session session;
    std::string reason;
    ASSERT_TRUE(ReadSession(recording.text, "GhoulfallDemo", &session, &reason)) << reason;
    EXPECT_TRUE(SessionFits(session, 0x0123456789abcdefull, 800, 600, &reason)) << reason;

    // Only the last digit of the scene differs, f against e; the window matches.
    EXPECT_FALSE(SessionFits(session, 0x0123456789abcdeeull, 800, 600, &reason));
    EXPECT_EQ(reason, "it was recorded with another scene or other bodies (scene 0123456789abcdef, this one is "
                      "0123456789abcdee)");
    // Here the scene matches and only the width differs, so the window is the reason given.
    EXPECT_FALSE(SessionFits(session, 0x0123456789abcdefull, 1024, 600, &reason));
    EXPECT_EQ(reason, "it was recorded in a window of 800 x 600 pixels, this one is 1024 x 600 (the mouse rays "
                      "would differ)");
}
