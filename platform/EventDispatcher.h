#pragma once
// Turns raw device changes into buffered events for the registered listeners.

#include "InputListeners.h"

#include <array>
#include <bitset>
#include <vector>

namespace Platform
{

class EventDispatcher
{
public:
    void AddMouseListener(MouseListener* listener);
    void AddMouseMotionListener(MouseMotionListener* listener);
    void AddKeyListener(KeyListener* listener);
    // Removing takes the listener's own role, since one object's roles sit at different addresses.
    void RemoveMouseListener(MouseListener* listener);
    void RemoveMouseMotionListener(MouseMotionListener* listener);
    void RemoveKeyListener(KeyListener* listener);

    // Window size in pixels, for converting positions into window fractions; values below 1
    // count as 1 so that a minimised window cannot divide by zero.
    void SetWindowSize(int width, int height);
    // Mouse events are only dispatched while enabled; the position is tracked regardless.
    void SetMouseEventsEnabled(bool enabled);

    // button: 0 left, 1 right, 2 middle; other buttons are ignored. A release is followed by a
    // click only when its press was dispatched (mouse events enabled at the press).
    void MouseButtonChanged(int button, bool down);
    // x, y: pointer position in window pixels; dx, dy: motion in pixels since the last report.
    void MouseMoved(int x, int y, int dx, int dy);
    // keyChar: the character typed on the press; releases may report 0. Key events are always
    // dispatched. A release is followed by a click only when this dispatcher saw the key's press,
    // as for mouse buttons; the click carries the character of that press.
    void KeyChanged(int keyCode, char keyChar, bool down);

    int HeldButtonMask() const { return mHeldMask; }

private:
    MouseEvent MakeMouseEvent(int mask, int dx, int dy) const;

    std::vector<MouseListener*> mMouseListeners;
    std::vector<MouseMotionListener*> mMotionListeners;
    std::vector<KeyListener*> mKeyListeners;
    int mWidth = 1;
    int mHeight = 1;
    int mX = 0;
    int mY = 0;
    int mHeldMask = 0;
    int mPressedMask = 0;  // buttons whose press was dispatched and not yet released
    bool mMouseEventsEnabled = true;
    // Keys whose press was dispatched and not yet released, with the character each press typed,
    // so that the click on release knows it. A key held down before the window had the keyboard
    // (the focus arriving while it was held) is not in here: its release is no click.
    std::bitset<256> mKeyPressSeen;
    std::array<char, 256> mPressChar{};
};

} // namespace Platform
