/*
 * While the button is down, rebuilds the mouse ray for each body and passes both to the shared
 * push routine.
 */
#include "PushRay.h"

#include "frame/forces/ForceGeometry.h"
#include "frame/forces/MouseRay.h"
#include "frame/input/InputHandler.h"
#include "testbed/engine/Body.h"

namespace Testbed {

void PushRay::Initialize(Ogre::Camera* camera, InputHandler* inputHandler) {
    mCamera = camera;
    mInputHandler = inputHandler;
}

void PushRay::Apply(Body& body) {
    if (!mInputHandler->mMouseDown[0]) return;
    Physics::Vector3 a, b;
    MouseRaySegment(mCamera, *mInputHandler, &a, &b);
    // The radius follows the body's spacing: 2.0 gives 3.8.
    ForceGeometry::PushAwayFromSegment(body, a, b, kRadiusFactor * body.terminalSpacing.x);
}

}  // namespace Testbed
