/*
 * Feeds held keys and buttons through a fake reader and checks the down and pressed flags after
 * each Update. Down mirrors what the reader reports now, while pressed also needs the key or
 * button to have been up at the previous Update, so results depend on the order of refreshes.
 */
#include "input/InputHandler.h"

#include "FakeInputReader.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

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
    // One handler runs through all steps, carrying its state along. V is held for three refreshes
    // but pressed only in the first; the empty fourth step releases it, so the fifth counts as a
    // new press.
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

    // Button 1 was already down at the last Update, so only button 2 is newly pressed.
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
    // Makes sure there is a held key to clear; otherwise the checks after the reader is gone would
    // prove nothing.
    ASSERT_TRUE(input.mKeyDown[0x39]);

    // The reader goes away with its frame listener; the handler must not keep stale state.
    input.mInputReader = nullptr;
    // The fake still holds its key and button, so the flags can only drop because the handler no
    // longer has a reader to ask.
    input.Update();
    EXPECT_FALSE(input.mKeyDown[0x39] || input.mKeyPressed[0x39]);
    EXPECT_FALSE(input.mMouseDown[0] || input.mMousePressed[0]);
}
