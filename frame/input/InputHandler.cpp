#include "frame/input/InputHandler.h"

#include "InputReader.h"

InputHandler::InputHandler()
    : mKeyDown(), mKeyPressed(), mMouseDown(), mMousePressed(), mMousePosition(0.0f, 0.0f),
      mInputReader(nullptr), mFrameListener(nullptr)
{
}

void InputHandler::Update()
{
    // A press the reader kept reads as pressed and held in this one refresh, even when the key is
    // up again by now: however long the frame, a tap between two refreshes is never lost. The
    // down-state rule still holds for readers that keep no presses.
    for (int k = 0; k < kKeyCount; ++k)
    {
        const bool tookPress = mInputReader && mInputReader->TakeKeyPress(k);
        const bool down = tookPress || (mInputReader && mInputReader->IsKeyDown(k));
        mKeyPressed[k] = tookPress || (!mKeyDown[k] && down);
        mKeyDown[k] = down;
    }
    for (int b = 0; b < kButtonCount; ++b)
    {
        const bool tookPress = mInputReader && mInputReader->TakeMouseButtonPress(b);
        const bool down = tookPress || (mInputReader && mInputReader->GetMouseButton(b));
        mMousePressed[b] = tookPress || (!mMouseDown[b] && down);
        mMouseDown[b] = down;
    }
}
