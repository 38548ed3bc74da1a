/*
 * Turns held keys into one camera step per call: key states come from the input handler, dt scales
 * them, and the camera gets its yaw first and its move last.
 */
#include "input/FlyMovement.h"

#include "frame/input/InputHandler.h"

#include <OgreCamera.h>

namespace
{
enum FlyKey : int
{
    // These values index mKeyDown directly, so they must keep the numbering the input reader uses
    // for its key codes.
    kA = 0x1E, kD = 0x20, kW = 0x11, kS = 0x1F,
    kNumpad1 = 0x4F, kNumpad2 = 0x50, kNumpad3 = 0x51, kNumpad4 = 0x4B, kNumpad5 = 0x4C, kNumpad6 = 0x4D,
    kUp = 0xC8, kDown = 0xD0, kLeft = 0xCB, kRight = 0xCD, kPageUp = 0xC9, kPageDown = 0xD1
};
} // namespace

void FlyMovement::Update(double dt)
{
    if (!mCamera || !mInputHandler)
        return;
    const bool* down = mInputHandler->mKeyDown;

    float move = 1.0f;
    float turn = 0.1f;
    if (dt != 0.0)
    {
        // A dt of 0.01 gives 2 units and 0.36 degrees.
        move = static_cast<float>(dt * 200.0);
        turn = static_cast<float>(dt * 36.0);
    }

    // Later rows overwrite the same component, so of two opposite keys the later one wins.
    Ogre::Vector3 translation = Ogre::Vector3::ZERO;
    if (down[kA] || down[kNumpad1])
        translation.x = -move;
    if (down[kD] || down[kNumpad3])
        translation.x = move;
    if (down[kUp] || down[kW] || down[kNumpad5])
        translation.z = -move;
    if (down[kDown] || down[kS] || down[kNumpad2])
        translation.z = move;
    if (down[kPageUp])
        translation.y = move;
    if (down[kPageDown])
        translation.y = -move;
    // Turns add up, so left and right together cancel.
    if (down[kLeft] || down[kNumpad4])
        mCamera->yaw(Ogre::Degree(turn));
    if (down[kRight] || down[kNumpad6])
        mCamera->yaw(Ogre::Degree(-turn));

    // The yaw is already applied, so the move follows the new heading, along the camera's own
    // axes.
    mCamera->moveRelative(translation);
}
