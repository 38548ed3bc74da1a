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
    // left button is up (not even a ray is cast then). The ray comes from the camera, which
    // only one thread may ask at a time: it is cast as the force meets the bodies in order, and
    // the pushes go side by side.
    void Apply(typename Engine::BodyArg body) override
    {
        ApplyInOrder(body);
        ApplyRest(body);
    }
    bool AppliesConcurrently() const override { return true; }
    bool HasPartInOrder() const override { return true; }
    void ApplyInOrder(typename Engine::BodyArg) override
    {
        mRayCast = mInputHandler->mMouseDown[0];
        if (mRayCast)
            MouseRaySegment(mCamera, *mInputHandler, &mRayStart, &mRayEnd);
    }
    void ApplyRest(typename Engine::BodyArg bodyArg) override
    {
        if (!mRayCast)
            return;
        auto& body = BodyOf(bodyArg);
        ForceGeometry::PushAwayFromSegment(body, mRayStart, mRayEnd,
                                           Engine::kPushRadiusFactor * body.terminalSpacing.x);
    }

private:
    Ogre::Camera* mCamera = nullptr;
    InputHandler* mInputHandler = nullptr;
    // The ray of this step, cast in the part in order.
    bool mRayCast = false;
    Physics::Vector3 mRayStart, mRayEnd;
};

}  // namespace Frame
