#include "EventDispatcher.h"

#include <algorithm>

namespace Platform
{
namespace
{
template <typename T> void Remove(std::vector<T*>& list, T* listener)
{
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

int MaskOf(int button)
{
    static const int kMasks[3] = {kLeftButtonMask, kRightButtonMask, kMiddleButtonMask};
    return kMasks[button];
}
} // namespace

void EventDispatcher::AddMouseListener(MouseListener* listener) { mMouseListeners.push_back(listener); }
void EventDispatcher::AddMouseMotionListener(MouseMotionListener* listener) { mMotionListeners.push_back(listener); }
void EventDispatcher::AddKeyListener(KeyListener* listener) { mKeyListeners.push_back(listener); }

void EventDispatcher::RemoveMouseListener(MouseListener* listener) { Remove(mMouseListeners, listener); }
void EventDispatcher::RemoveMouseMotionListener(MouseMotionListener* listener) { Remove(mMotionListeners, listener); }
void EventDispatcher::RemoveKeyListener(KeyListener* listener) { Remove(mKeyListeners, listener); }

void EventDispatcher::SetWindowSize(int width, int height)
{
    mWidth = std::max(width, 1);
    mHeight = std::max(height, 1);
}

void EventDispatcher::SetMouseEventsEnabled(bool enabled) { mMouseEventsEnabled = enabled; }

MouseEvent EventDispatcher::MakeMouseEvent(int mask, int dx, int dy) const
{
    MouseEvent e;
    e.x = static_cast<float>(mX) / static_cast<float>(mWidth);
    e.y = static_cast<float>(mY) / static_cast<float>(mHeight);
    e.relX = static_cast<float>(dx) / static_cast<float>(mWidth);
    e.relY = static_cast<float>(dy) / static_cast<float>(mHeight);
    e.buttonMask = mask;
    return e;
}

void EventDispatcher::MouseButtonChanged(int button, bool down)
{
    if (button < 0 || button > 2)
        return;
    const int mask = MaskOf(button);
    if (down == ((mHeldMask & mask) != 0))
        return; // a repeated report of the same state is no change
    mHeldMask = down ? (mHeldMask | mask) : (mHeldMask & ~mask);
    if (!mMouseEventsEnabled)
    {
        mPressedMask &= ~mask;
        return;
    }
    const MouseEvent e = MakeMouseEvent(mask, 0, 0);
    if (down)
    {
        mPressedMask |= mask;
        for (MouseListener* l : mMouseListeners)
            l->mousePressed(e);
        return;
    }
    for (MouseListener* l : mMouseListeners)
        l->mouseReleased(e);
    // A click needs the press to have been seen as well.
    if (mPressedMask & mask)
    {
        mPressedMask &= ~mask;
        for (MouseListener* l : mMouseListeners)
            l->mouseClicked(e);
    }
}

void EventDispatcher::MouseMoved(int x, int y, int dx, int dy)
{
    mX = x;
    mY = y;
    if (!mMouseEventsEnabled || (dx == 0 && dy == 0))
        return;
    const MouseEvent e = MakeMouseEvent(mHeldMask, dx, dy);
    for (MouseMotionListener* l : mMotionListeners)
    {
        if (mHeldMask != 0)
            l->mouseDragged(e);
        else
            l->mouseMoved(e);
    }
}

void EventDispatcher::KeyChanged(int keyCode, char keyChar, bool down)
{
    if (keyCode < 0 || keyCode > 255)
        return;
    KeyEvent e;
    e.keyCode = keyCode;
    if (down)
    {
        // A second down without an up is the device repeating a held key: another keyPressed,
        // but still one click when the key comes up.
        mKeyPressSeen.set(keyCode);
        mPressChar[keyCode] = keyChar;
        e.keyChar = keyChar;
        for (KeyListener* l : mKeyListeners)
            l->keyPressed(e);
        return;
    }
    const bool pressSeen = mKeyPressSeen.test(keyCode);
    e.keyChar = keyChar != 0 ? keyChar : pressSeen ? mPressChar[keyCode] : 0;
    mKeyPressSeen.reset(keyCode);
    mPressChar[keyCode] = 0;
    for (KeyListener* l : mKeyListeners)
        l->keyReleased(e);
    // Without its press a release is no click: a key that went down in another window and comes
    // up after the keyboard focus moved here must not toggle anything here, whatever an earlier
    // press of the same key typed.
    if (!pressSeen)
        return;
    for (KeyListener* l : mKeyListeners)
        l->keyClicked(e);
}

} // namespace Platform
