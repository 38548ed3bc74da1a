/*
 * Feeds raw button, motion and key reports to an EventDispatcher and checks which listener calls
 * come out, in what order and with which values. One recorder is registered for mouse, motion and
 * key events and turns each call into a line of text, so an extra, missing or reordered event
 * fails the comparison. The dispatcher carries the cursor position, the held buttons and the
 * pressed keys from one report to the next, so the order of calls inside a test matters. Each test
 * gets a fresh dispatcher and recorder from the fixture.
 */
#include "EventDispatcher.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Platform;

namespace
{
// Writes every call it receives as one line, so that a test compares the whole sequence.
class Recorder : public MouseListener, public MouseMotionListener, public KeyListener
{
public:
    void mouseClicked(const MouseEvent& e) override { Mouse("clicked", e); }
    void mouseEntered(const MouseEvent& e) override { Mouse("entered", e); }
    void mouseExited(const MouseEvent& e) override { Mouse("exited", e); }
    void mousePressed(const MouseEvent& e) override { Mouse("pressed", e); }
    void mouseReleased(const MouseEvent& e) override { Mouse("released", e); }
    void mouseMoved(const MouseEvent& e) override { Mouse("moved", e); }
    void mouseDragged(const MouseEvent& e) override { Mouse("dragged", e); }
    void keyClicked(const KeyEvent& e) override { Key("keyClicked", e); }
    void keyPressed(const KeyEvent& e) override { Key("keyPressed", e); }
    void keyReleased(const KeyEvent& e) override { Key("keyReleased", e); }

    // Lines in order of arrival. They pile up until a test clears them, so a test that checks in
    // stages clears in between.
    std::vector<std::string> calls;

private:
    // The mask is printed in hex without a prefix, so 0x10 reads "10" in the expected lines.
    // Switching back to decimal keeps the hex format away from the values after it.
    void Mouse(const char* what, const MouseEvent& e)
    {
        std::ostringstream s;
        s << what << " mask=" << std::hex << e.buttonMask << std::dec << " at=" << e.x << "," << e.y
          << " rel=" << e.relX << "," << e.relY;
        calls.push_back(s.str());
    }
    // A zero character is spelled "none", since a NUL byte inside the line would be hard to see in
    // a failure. Key codes are printed in decimal: 0x32 appears as 50.
    void Key(const char* what, const KeyEvent& e)
    {
        std::ostringstream s;
        s << what << " code=" << e.keyCode << " char=" << (e.keyChar ? std::string(1, e.keyChar) : "none");
        calls.push_back(s.str());
    }
};

class EventDispatcherTest : public ::testing::Test
{
protected:
    EventDispatcherTest()
    {
        // Width and height differ so that mixing them up shows: y = 100 gives 0.25 of the height
        // but would give 0.125 of the width.
        dispatcher.SetWindowSize(800, 400);
        dispatcher.AddMouseListener(&recorder);
        dispatcher.AddMouseMotionListener(&recorder);
        dispatcher.AddKeyListener(&recorder);
    }
    EventDispatcher dispatcher;
    Recorder recorder;
};
} // namespace

TEST_F(EventDispatcherTest, ButtonsCarryTheirMaskAndAClickFollowsEveryRelease)
{
    struct Case
    {
        int button;
        const char* mask;
    };
    // The mask is 0x10 shifted left by the button index: 0x10, 0x20, 0x40.
    for (const Case& c : {Case{0, "10"}, Case{1, "20"}, Case{2, "40"}})
    {
        // The recorder outlives the loop round, so the lines of the previous button have to go
        // first.
        recorder.calls.clear();
        dispatcher.MouseButtonChanged(c.button, true);
        dispatcher.MouseButtonChanged(c.button, true); // a repeated report is no new press
        dispatcher.MouseButtonChanged(c.button, false);
        const std::string at = std::string(" mask=") + c.mask + " at=0,0 rel=0,0";
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"pressed" + at, "released" + at, "clicked" + at}))
            << "button " << c.button;
        // A bit left behind here would turn later moves into drags.
        EXPECT_EQ(dispatcher.HeldButtonMask(), 0);
    }
}

TEST_F(EventDispatcherTest, MotionIsAMoveWithoutButtonsAndADragWithThemInWindowFractions)
{
    // The arguments are the position in pixels, then the motion since the last report. Both are
    // divided by the window size: 200/800 and 100/400 give 0.25 each.
    dispatcher.MouseMoved(200, 100, 200, 100);
    dispatcher.MouseButtonChanged(2, true);
    // Position 400/800, 300/400 gives 0.5,0.75 and motion 200/800, 200/400 gives 0.25,0.5. The
    // button events around it take the last known position and report no motion of their own.
    dispatcher.MouseMoved(400, 300, 200, 200);
    dispatcher.MouseButtonChanged(2, false);
    dispatcher.MouseMoved(400, 300, 0, 0); // no motion, no event
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{
                                  "moved mask=0 at=0.25,0.25 rel=0.25,0.25",
                                  "pressed mask=40 at=0.25,0.25 rel=0,0",
                                  "dragged mask=40 at=0.5,0.75 rel=0.25,0.5",
                                  "released mask=40 at=0.5,0.75 rel=0,0",
                                  "clicked mask=40 at=0.5,0.75 rel=0,0",
                              }));
}

TEST_F(EventDispatcherTest, UnknownButtonsAreIgnored)
{
    // 3 and -1 lie just outside the valid indices 0 to 2, one on each side. They must leave the
    // held mask alone as well as stay silent.
    dispatcher.MouseButtonChanged(3, true);
    dispatcher.MouseButtonChanged(-1, true);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(dispatcher.HeldButtonMask(), 0);
}

TEST_F(EventDispatcherTest, DisabledMouseEventsStillTrackPositionAndButtons)
{
    dispatcher.SetMouseEventsEnabled(false);
    dispatcher.MouseMoved(400, 200, 400, 200);
    dispatcher.MouseButtonChanged(0, true);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(dispatcher.HeldButtonMask(), kLeftButtonMask);

    // Re-enabled: a release whose press went unseen is no click, and the position is current.
    dispatcher.SetMouseEventsEnabled(true);
    // The release still carries mask 10 because the press was tracked while events were off, and
    // its position 400/800, 200/400 comes from the unseen move.
    dispatcher.MouseButtonChanged(0, false);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"released mask=10 at=0.5,0.5 rel=0,0"}));
}

TEST_F(EventDispatcherTest, AKeyClickCarriesTheCharacterOfItsPress)
{
    // The character is remembered from the press and handed to both the release and the click,
    // although the release report itself brings 0.
    dispatcher.KeyChanged(0x32, 'm', true);
    dispatcher.KeyChanged(0x32, 0, false); // releases often report no character
    dispatcher.KeyChanged(0x01, 0, true);
    dispatcher.KeyChanged(0x01, 0, false);
    dispatcher.KeyChanged(300, 'x', true); // not a scan code
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{
                                  "keyPressed code=50 char=m",
                                  "keyReleased code=50 char=m",
                                  "keyClicked code=50 char=m",
                                  "keyPressed code=1 char=none",
                                  "keyReleased code=1 char=none",
                                  "keyClicked code=1 char=none",
                              }));
}

TEST_F(EventDispatcherTest, AKeyReleaseWithoutItsPressIsNoClickAndRepeatsMakeOneClick)
{
    // m was typed here once. Later m comes up with no press seen (it went down in another window
    // before the keyboard came here), and so does k, never pressed here at all: neither release
    // may click, or the m would switch the buffered mouse off behind the user's back.
    dispatcher.KeyChanged(0x32, 'm', true);
    dispatcher.KeyChanged(0x32, 0, false);
    // Drops the complete press, release and click, so that only the stray releases below are
    // compared.
    recorder.calls.clear();
    // The earlier 'm' must not leak into this release: it is expected with "none", since a
    // remembered character is valid for one press only.
    dispatcher.KeyChanged(0x32, 0, false);
    dispatcher.KeyChanged(0x25, 0, false);
    // A held key the device repeats: a keyPressed per report, one click for the one release.
    dispatcher.KeyChanged(0x25, 'k', true);
    // Unlike mouse buttons, where a repeated press is swallowed, a repeated key press is passed on
    // each time.
    dispatcher.KeyChanged(0x25, 'k', true);
    dispatcher.KeyChanged(0x25, 0, false);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{
                                  "keyReleased code=50 char=none",
                                  "keyReleased code=37 char=none",
                                  "keyPressed code=37 char=k",
                                  "keyPressed code=37 char=k",
                                  "keyReleased code=37 char=k",
                                  "keyClicked code=37 char=k",
                              }));
}

TEST_F(EventDispatcherTest, AnEmptyWindowSizeDoesNotDivideByZero)
{
    dispatcher.SetWindowSize(0, 0);
    // With a size of zero the pixel values come through undivided, as if the window measured one
    // by one.
    dispatcher.MouseMoved(3, 4, 3, 4);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"moved mask=0 at=3,4 rel=3,4"}));
}

TEST_F(EventDispatcherTest, RemovedListenersHearNothing)
{
    // A second key listener stays registered, which shows that removal affects only the listener
    // named and that key events are still being sent.
    Recorder other;
    dispatcher.AddKeyListener(&other);
    dispatcher.RemoveMouseListener(&recorder);
    dispatcher.RemoveMouseMotionListener(&recorder);
    dispatcher.RemoveKeyListener(&recorder);
    // With the button down, the following move would be reported as a drag, so the empty list
    // covers presses and drags alike.
    dispatcher.MouseButtonChanged(0, true);
    dispatcher.MouseMoved(5, 5, 5, 5);
    dispatcher.KeyChanged(0x10, 'q', true);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(other.calls, (std::vector<std::string>{"keyPressed code=16 char=q"}));
}
