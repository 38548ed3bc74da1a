#pragma once
// Buffered input events and the listener roles that receive them.

namespace Platform
{

// Button masks carried by mouse events: the button that changed for presses and releases, every
// held button for moves and drags.
enum MouseButtonMask : int
{
    kLeftButtonMask = 0x10,
    kRightButtonMask = 0x20,
    kMiddleButtonMask = 0x40
};

struct MouseEvent
{
    // Absolute position in fractions of the window (0 at the left/top edge, 1 at the right/bottom).
    float x = 0.0f;
    float y = 0.0f;
    // Motion since the previous event, in the same fractions.
    float relX = 0.0f;
    float relY = 0.0f;
    int buttonMask = 0;
};

struct KeyEvent
{
    int keyCode = 0;   // DirectInput scan code
    char keyChar = 0;  // the character the key typed, 0 when it types none
};

class MouseListener
{
public:
    virtual ~MouseListener() = default;
    virtual void mouseClicked(const MouseEvent& e) = 0;
    virtual void mouseEntered(const MouseEvent& e) = 0;
    virtual void mouseExited(const MouseEvent& e) = 0;
    virtual void mousePressed(const MouseEvent& e) = 0;
    virtual void mouseReleased(const MouseEvent& e) = 0;
};

class MouseMotionListener
{
public:
    virtual ~MouseMotionListener() = default;
    virtual void mouseMoved(const MouseEvent& e) = 0;
    virtual void mouseDragged(const MouseEvent& e) = 0;
};

class KeyListener
{
public:
    virtual ~KeyListener() = default;
    virtual void keyClicked(const KeyEvent& e) = 0;
    virtual void keyPressed(const KeyEvent& e) = 0;
    virtual void keyReleased(const KeyEvent& e) = 0;
};

} // namespace Platform
