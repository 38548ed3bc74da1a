#pragma once
// Per-turn keyboard and mouse state: what is held, what went down since the last refresh, and
// where the mouse is.

#include <OgreVector.h>

namespace Platform
{
class InputReader;
}
class MouseQueryFrameListener;

class InputHandler
{
public:
    static constexpr int kKeyCount = 237;   // key codes 0 to 236; higher codes are not tracked
    static constexpr int kButtonCount = 3;  // 0 left, 1 right, 2 middle

    InputHandler();

    // Refreshes every flag from the reader's last capture and takes the presses it kept, so that
    // each press reads as pressed in exactly one refresh; without a reader everything reads as
    // released.
    void Update();

    bool mKeyDown[kKeyCount];
    bool mKeyPressed[kKeyCount];
    bool mMouseDown[kButtonCount];
    bool mMousePressed[kButtonCount];
    // Last reported mouse position, in fractions of the window (0 to 1).
    Ogre::Vector2 mMousePosition;
    // Set together by MouseQueryFrameListener::BindInputHandler and cleared together when that
    // listener goes, so that the handler never polls a dead reader; the listener pointer says
    // which listener may clear them. A test may set the reader alone.
    Platform::InputReader* mInputReader;
    MouseQueryFrameListener* mFrameListener;
};
