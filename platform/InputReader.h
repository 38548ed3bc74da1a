#pragma once
// Polled input state: which keys and mouse buttons are down as of the last capture, and the
// presses nobody has taken yet.

namespace Platform
{

class InputReader
{
public:
    virtual ~InputReader() = default;

    // Reads every pending device event; buffered modes also dispatch them to listeners.
    virtual void Capture() = 0;
    // Down at the end of the last capture, or pressed at any time during it (so that a poll once
    // per capture still sees a press and release within one capture). keyCode is a DirectInput
    // scan code; codes the keyboard does not know are reported up.
    virtual bool IsKeyDown(int keyCode) const = 0;
    // Takes one press of the key that was not taken before: every time the key went down counts
    // once, however many captures ago and even when it is up again. A reader that sees no device
    // events records no presses.
    virtual bool TakeKeyPress(int keyCode) = 0;
    // The same for mouse buttons: 0 left, 1 right, 2 middle; other values are reported up.
    virtual bool GetMouseButton(int button) const = 0;
    virtual bool TakeMouseButtonPress(int button) = 0;
    // Switches dispatch of mouse events to listeners on or off. Key events stay dispatched
    // whatever `keys` says: the key click that switches the modes must always be heard, or a
    // switched-off keyboard could never be switched back. Polled state is kept in every mode.
    virtual void SetBufferedInput(bool keys, bool mouse) = 0;
};

} // namespace Platform
