#pragma once
// The push ray: while the left button is held, every terminal near the mouse ray is moved out
// to a cylinder around it, so the ray bores a tunnel through a body. The cylinder's radius is
// the program's, Engine::kPushRadiusFactor spacings.

#include "Vector3.h"
#include "frame/forces/EngineBinding.h"
#include "frame/forces/ForceGeometry.h"
#include "frame/forces/MouseRay.h"
#include "frame/input/InputHandler.h"

namespace Ogre
{
class Camera;
}

namespace Frame
{

template <typename Engine>
class PushRay : public Engine::Force
{
public:
    void Initialize(Ogre::Camera* camera, InputHandler* inputHandler)
    {
        mCamera = camera;
        mInputHandler = inputHandler;
    }

    // Pushes the body's terminals strictly inside the cylinder out onto it; nothing while the
    // left button is up (not even a ray is cast then).
    void Apply(typename Engine::BodyArg bodyArg) override
    {
        if (!mInputHandler->mMouseDown[0])
            return;
        auto& body = BodyOf(bodyArg);
        Physics::Vector3 a, b;
        MouseRaySegment(mCamera, *mInputHandler, &a, &b);
        ForceGeometry::PushAwayFromSegment(body, a, b,
                                           Engine::kPushRadiusFactor * body.terminalSpacing.x);
    }

private:
    Ogre::Camera* mCamera = nullptr;
    InputHandler* mInputHandler = nullptr;
};

}  // namespace Frame
