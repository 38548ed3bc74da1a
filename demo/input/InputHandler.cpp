/*
 * Polls the input reader once per Update, keeping what is held and deriving press flags that last
 * a single update.
 */
#include "input/InputHandler.h"

#include "InputReader.h"

InputHandler::InputHandler()
    : mKeyDown(), mKeyPressed(), mMouseDown(), mMousePressed(), mMousePosition(0.0f, 0.0f),
      mInputReader(nullptr), mFrameListener(nullptr)
{
}

void InputHandler::Update()
{
    for (int k = 0; k < kKeyCount; ++k)
    {
        const bool down = mInputReader && mInputReader->IsKeyDown(k);
        // Needs the previous mKeyDown, so it precedes the overwrite: a key held for two updates
        // gives true, then false.
        mKeyPressed[k] = !mKeyDown[k] && down;
        mKeyDown[k] = down;
    }
    for (int b = 0; b < kButtonCount; ++b)
    {
        const bool down = mInputReader && mInputReader->GetMouseButton(b);
        mMousePressed[b] = !mMouseDown[b] && down;
        mMouseDown[b] = down;
    }
}
