#pragma once
// Polled input state: which keys and mouse buttons are down as of the last capture.

namespace Platform
{

class InputReader
{
public:
    virtual ~InputReader() = default;

    // Reads every pending device event; buffered modes also dispatch them to listeners.
    virtual void Capture() = 0;
    // Down at the end of the last capture, or pressed at any time during it (so that a press and
    // release within one capture is still seen once). keyCode is a DirectInput scan code; codes the
    // keyboard does not know are reported up.
    virtual bool IsKeyDown(int keyCode) const = 0;
    // The same for mouse buttons: 0 left, 1 right, 2 middle; other values are reported up.
    virtual bool GetMouseButton(int button) const = 0;
    // Switches event dispatch for the keyboard and the mouse on or off.
    virtual void SetBufferedInput(bool keys, bool mouse) = 0;
};

} // namespace Platform
