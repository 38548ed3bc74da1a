#pragma once
// Keyboard flight of the camera, for scenes that switch it on.

namespace Ogre
{
class Camera;
}
class InputHandler;

class FlyMovement
{
public:
    // Moves and turns the camera by the held fly keys: 200 units and 36 degrees per second of dt;
    // a dt of exactly 0 still moves 1 unit and turns 0.1 degrees. Does nothing until both
    // pointers are set.
    void Update(double dt);

    Ogre::Camera* mCamera = nullptr;
    InputHandler* mInputHandler = nullptr;
};
