#pragma once
// The weapon ray: a thinner push ray that, on bodies able to fracture, also cuts the lattice
// links around the ray while the left button is held.

#include "EnvironmentForce.h"

namespace Ogre
{
class Camera;
class SceneManager;
}
class InputHandler;

class WeaponRay : public Physics::EnvironmentForce
{
public:
    WeaponRay() = default;

    // The scene manager is accepted for symmetry with the other forces and not used.
    void Initialize(Ogre::Camera* camera, Ogre::SceneManager* sceneManager,
                    InputHandler* inputHandler);

    void Apply(Physics::Body* body) override;

private:
    Ogre::Camera* mCamera = nullptr;
    InputHandler* mInputHandler = nullptr;
};
