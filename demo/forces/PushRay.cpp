#include "PushRay.h"

#include <OgreCamera.h>
#include <OgreRay.h>

#include "Body.h"
#include "ForceGeometry.h"
#include "input/InputHandler.h"

void MouseRaySegment(Ogre::Camera* camera, const InputHandler& input, Physics::Vector3* a,
                     Physics::Vector3* b)
{
    const Ogre::Ray ray =
        camera->getCameraToViewportRay(input.mMousePosition.x, input.mMousePosition.y);
    // The end point is formed in single precision, as the renderer's ray is, and only then
    // widened for the segment arithmetic.
    const Ogre::Vector3 origin = ray.getOrigin();
    const Ogre::Vector3 end =
        origin + ray.getDirection() * static_cast<float>(ForceGeometry::kRayLength);
    *a = Physics::Vector3(origin.x, origin.y, origin.z);
    *b = Physics::Vector3(end.x, end.y, end.z);
}

void PushRay::Initialize(Ogre::Camera* camera, Ogre::SceneManager* /*sceneManager*/,
                         InputHandler* inputHandler)
{
    mCamera = camera;
    mInputHandler = inputHandler;
}

void PushRay::Apply(Physics::Body* body)
{
    if (!mInputHandler->mMouseDown[0])
        return;
    Physics::Vector3 a, b;
    MouseRaySegment(mCamera, *mInputHandler, &a, &b);
    ForceGeometry::PushAwayFromSegment(
        *body, a, b, ForceGeometry::kPushRadiusFactor * body->terminalSpacing.x);
}
