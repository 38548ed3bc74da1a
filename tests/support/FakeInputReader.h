#pragma once
// An input reader whose keys and buttons a test holds down by hand. It sees no device events, so it
// keeps no presses: a key reads as pressed when it is held and was not before.

#include "InputReader.h"

#include <set>

class FakeInputReader : public Platform::InputReader
{
public:
    void Capture() override {}
    bool IsKeyDown(int keyCode) const override { return keys.count(keyCode) != 0; }
    bool TakeKeyPress(int) override { return false; }
    bool GetMouseButton(int button) const override { return buttons.count(button) != 0; }
    bool TakeMouseButtonPress(int) override { return false; }
    void SetBufferedInput(bool, bool) override {}

    std::set<int> keys;
    std::set<int> buttons;
};
