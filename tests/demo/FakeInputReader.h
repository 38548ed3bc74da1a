#pragma once
// An input reader whose keys and buttons a test holds down by hand.

#include "InputReader.h"

#include <set>

class FakeInputReader : public Platform::InputReader
{
public:
    void Capture() override {}
    bool IsKeyDown(int keyCode) const override { return keys.count(keyCode) != 0; }
    bool GetMouseButton(int button) const override { return buttons.count(button) != 0; }
    void SetBufferedInput(bool, bool) override {}

    std::set<int> keys;
    std::set<int> buttons;
};
