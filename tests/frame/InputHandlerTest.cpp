#include "frame/input/InputHandler.h"

#include "FakeInputReader.h"
#include "LatchingInputReader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
// A reader fed by hand with device events, keeping presses as the window's reader does.
class EventReader : public Platform::LatchingInputReader
{
public:
    void Capture() override { BeginCapture(); }
    void SetBufferedInput(bool, bool) override {}
};

// One refresh of the handler: the events that reach the reader in the capture before it ('d' down,
// 'u' up), then what the handler must report.
struct Refresh
{
    const char* events;
    bool pressed;
    bool held;
};
} // namespace

TEST(InputHandler, StartsReleasedAtTheOrigin)
{
    InputHandler input;
    for (int k = 0; k < InputHandler::kKeyCount; ++k)
        ASSERT_FALSE(input.mKeyDown[k] || input.mKeyPressed[k]) << k;
    for (int b = 0; b < InputHandler::kButtonCount; ++b)
        ASSERT_FALSE(input.mMouseDown[b] || input.mMousePressed[b]) << b;
    EXPECT_EQ(input.mMousePosition, Ogre::Vector2(0, 0));
    EXPECT_EQ(input.mInputReader, nullptr);
}

TEST(InputHandler, AKeyIsPressedOnlyInTheFirstRefreshItIsHeld)
{
    // Per refresh: the keys held, then which of the watched keys read as pressed.
    struct Step
    {
        std::set<int> held;
        std::set<int> pressed;
    };
    const int kV = 0x2F, kEscape = 0x01, kSysRq = 0xB7, kLast = 236;
    const std::vector<Step> steps = {
        {{kV}, {kV}},
        {{kV}, {}},
        {{kV, kEscape}, {kEscape}},
        {{}, {}},
        {{kV, kSysRq, kLast}, {kV, kSysRq, kLast}},
        {{kSysRq}, {}},
    };
    FakeInputReader reader;
    InputHandler input;
    input.mInputReader = &reader;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        reader.keys = steps[i].held;
        input.Update();
        for (int k : {kV, kEscape, kSysRq, kLast})
        {
            EXPECT_EQ(input.mKeyDown[k], steps[i].held.count(k) == 1) << "step " << i << " key " << k;
            EXPECT_EQ(input.mKeyPressed[k], steps[i].pressed.count(k) == 1) << "step " << i << " key " << k;
        }
    }
}

TEST(InputHandler, MouseButtonsFollowTheSameRule)
{
    FakeInputReader reader;
    InputHandler input;
    input.mInputReader = &reader;
    reader.buttons = {1};
    input.Update();
    EXPECT_TRUE(input.mMouseDown[1]);
    EXPECT_TRUE(input.mMousePressed[1]);
    EXPECT_FALSE(input.mMouseDown[0] || input.mMouseDown[2]);

    reader.buttons = {1, 2};
    input.Update();
    EXPECT_FALSE(input.mMousePressed[1]);
    EXPECT_TRUE(input.mMousePressed[2]);

    reader.buttons = {};
    input.Update();
    EXPECT_FALSE(input.mMouseDown[1] || input.mMouseDown[2] || input.mMousePressed[1] || input.mMousePressed[2]);
}

TEST(InputHandler, WithoutAReaderEverythingReadsReleased)
{
    FakeInputReader reader;
    InputHandler input;
    input.mInputReader = &reader;
    reader.keys = {0x39};
    reader.buttons = {0};
    input.Update();
    ASSERT_TRUE(input.mKeyDown[0x39]);

    // The reader goes away with its frame listener; the handler must not keep stale state.
    input.mInputReader = nullptr;
    input.Update();
    EXPECT_FALSE(input.mKeyDown[0x39] || input.mKeyPressed[0x39]);
    EXPECT_FALSE(input.mMouseDown[0] || input.mMousePressed[0]);
}

TEST(InputHandler, EveryPressReadsAsPressedAndHeldInExactlyOneRefreshHoweverShort)
{
    const Refresh refreshes[] = {
        {"du", true, true},      // down and up again within one slow frame
        {"", false, false},
        {"d", true, true},       // held across refreshes: one press
        {"d", false, true},      // the device repeating "down" is no new press
        {"", false, true},
        {"ud", true, true},      // released and pressed again between two refreshes
        {"udu", true, true},     // the same, and up again by the refresh
        {"", false, false},
        {"dudu", true, true},    // two taps in one frame: two presses ...
        {"", true, true},        // ... the second one a refresh later
        {"", false, false},
    };
    // The same rules for a key and for a mouse button; a neighbour of each stays untouched.
    for (bool button : {false, true})
    {
        const int code = button ? 1 : 0x2F;
        EventReader reader;
        InputHandler input;
        input.mInputReader = &reader;
        for (size_t i = 0; i < std::size(refreshes); ++i)
        {
            reader.Capture();
            for (const char* e = refreshes[i].events; *e; ++e)
            {
                if (button)
                    reader.MouseButtonChanged(code, *e == 'd');
                else
                    reader.KeyChanged(code, *e == 'd');
            }
            input.Update();
            const bool pressed = button ? input.mMousePressed[code] : input.mKeyPressed[code];
            const bool held = button ? input.mMouseDown[code] : input.mKeyDown[code];
            EXPECT_EQ(pressed, refreshes[i].pressed) << (button ? "button" : "key") << ", refresh " << i;
            EXPECT_EQ(held, refreshes[i].held) << (button ? "button" : "key") << ", refresh " << i;
            EXPECT_FALSE(button ? input.mMouseDown[code + 1] : input.mKeyDown[code + 1]) << i;
        }
    }
}

TEST(InputHandler, PressesKeptOverSeveralFramesAreNotLostWhenTheHandlerRefreshesLate)
{
    // Three captures pass before the next refresh: a tap in the first is still reported.
    EventReader reader;
    InputHandler input;
    input.mInputReader = &reader;
    reader.Capture();
    reader.KeyChanged(0x39, true);
    reader.KeyChanged(0x39, false);
    reader.Capture();
    reader.Capture();
    input.Update();
    EXPECT_TRUE(input.mKeyPressed[0x39]);
    EXPECT_TRUE(input.mKeyDown[0x39]);
    input.Update();
    EXPECT_FALSE(input.mKeyPressed[0x39] || input.mKeyDown[0x39]);
}
