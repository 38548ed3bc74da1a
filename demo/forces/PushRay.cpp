/*
 * Rebuilds the mouse ray for each body from the stored camera and input state, so Initialize must
 * come before the first Apply.
 */
#include "PushRay.h"

#include "Body.h"
#include "frame/forces/ForceGeometry.h"
#include "frame/input/InputHandler.h"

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
    // The radius follows the body's own x spacing, keeping its proportion to coarse and fine
    // lattices.
    ForceGeometry::PushAwayFromSegment(
        *body, a, b, ForceGeometry::kPushRadiusFactor * body->terminalSpacing.x);
}
