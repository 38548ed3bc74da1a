/*
 * Turns device events into polled state: each key or button has a latch that events write and
 * queries read. A capture must call BeginCapture first and deliver its events afterwards, or it
 * would wipe the presses just seen. Polling leaves a latch unchanged, while taking a press uses it
 * up.
 */
#include "LatchingInputReader.h"

#include <limits>

namespace Platform
{
namespace
{
bool IsKeyCode(int keyCode) { return keyCode > 0 && keyCode < 256; }
bool IsButton(int button) { return button >= 0 && button < 3; }
} // namespace

void LatchingInputReader::Change(Latch& latch, bool down)
{
    // A second "down" without an "up" between is the device repeating a held key, not a press.
    if (down && !latch.down)
    {
        latch.wentDown = true;
        // Stops at 255: one more increment would wrap to 0 and lose every waiting press.
        if (latch.pending < std::numeric_limits<std::uint8_t>::max())
            ++latch.pending;
    }
    latch.down = down;
}

bool LatchingInputReader::Take(Latch& latch)
{
    if (latch.pending == 0)
        return false;
    --latch.pending;
    return true;
}

void LatchingInputReader::BeginCapture()
{
    // Only wentDown is cleared, so a key still held goes on reading down.
    for (Latch& latch : mKeys)
        latch.wentDown = false;
    for (Latch& latch : mButtons)
        latch.wentDown = false;
}

void LatchingInputReader::KeyChanged(int keyCode, bool down)
{
    if (IsKeyCode(keyCode))
        Change(mKeys[keyCode], down);
}

void LatchingInputReader::MouseButtonChanged(int button, bool down)
{
    if (IsButton(button))
        Change(mButtons[button], down);
}

bool LatchingInputReader::IsKeyDown(int keyCode) const
{
    return IsKeyCode(keyCode) && ReadsDown(mKeys[keyCode]);
}

bool LatchingInputReader::TakeKeyPress(int keyCode)
{
    return IsKeyCode(keyCode) && Take(mKeys[keyCode]);
}

bool LatchingInputReader::GetMouseButton(int button) const
{
    return IsButton(button) && ReadsDown(mButtons[button]);
}

bool LatchingInputReader::TakeMouseButtonPress(int button)
{
    return IsButton(button) && Take(mButtons[button]);
}

} // namespace Platform
