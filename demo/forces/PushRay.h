#pragma once
// The push ray: while the left button is held, every terminal near the mouse ray is moved out
// to a cylinder around it, so the ray bores a tunnel through a body.

#include "EnvironmentForce.h"
#include "frame/forces/MouseRay.h"
#include "Vector3.h"

namespace Ogre
{
class Camera;
class SceneManager;
}
class InputHandler;

class PushRay : public Physics::EnvironmentForce
{
public:
    PushRay() = default;

    // The scene manager is accepted for symmetry with the other forces and not used.
    void Initialize(Ogre::Camera* camera, Ogre::SceneManager* sceneManager,
                    InputHandler* inputHandler);

    void Apply(Physics::Body* body) override;

private:
    Ogre::Camera* mCamera = nullptr;
    InputHandler* mInputHandler = nullptr;
};
