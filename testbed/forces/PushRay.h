#pragma once
// The testbed's push ray: while the left button is held, every terminal near the mouse ray is
// moved out to a cylinder around it. Its cylinder is narrower than the demo's, 1.9 spacings.

#include "testbed/engine/EnvironmentForce.h"

namespace Ogre {
class Camera;
}
class InputHandler;

namespace Testbed {

class PushRay : public EnvironmentForce {
public:
    static constexpr double kRadiusFactor = 1.9;   // times the body's terminalSpacing.x

    void Initialize(Ogre::Camera* camera, InputHandler* inputHandler);

    // Pushes the body's terminals strictly inside the cylinder out onto it; nothing while the
    // left button is up.
    void Apply(Body& body) override;

private:
    Ogre::Camera* mCamera = nullptr;
    InputHandler* mInputHandler = nullptr;
};

}  // namespace Testbed
