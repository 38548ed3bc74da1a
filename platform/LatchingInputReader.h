#pragma once
// An input reader fed by device events, which keeps every press until someone takes it.

#include "InputReader.h"

#include <array>
#include <cstdint>

namespace Platform
{

class LatchingInputReader : public InputReader
{
public:
    bool IsKeyDown(int keyCode) const override;
    bool TakeKeyPress(int keyCode) override;
    bool GetMouseButton(int button) const override;
    bool TakeMouseButtonPress(int button) override;

    // Starts a capture: a key or button that went down and up again before now stops reading as
    // down (its press stays pending until taken).
    void BeginCapture();
    // A device event for key code 1 to 255; code 0 (a key the device could not name) and codes
    // outside that range are ignored.
    void KeyChanged(int keyCode, bool down);
    // A device event for button 0 (left), 1 (right) or 2 (middle); other buttons are ignored.
    void MouseButtonChanged(int button, bool down);

private:
    struct Latch
    {
        bool down = false;
        bool wentDown = false;     // since the capture began
        std::uint8_t pending = 0;  // presses not taken yet, saturating
    };
    static void Change(Latch& latch, bool down);
    static bool Take(Latch& latch);
    static bool ReadsDown(const Latch& latch) { return latch.down || latch.wentDown; }

    std::array<Latch, 256> mKeys{};
    std::array<Latch, 3> mButtons{};
};

} // namespace Platform
