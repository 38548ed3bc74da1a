#include "WeaponRay.h"

#include "Body.h"
#include "ForceGeometry.h"
#include "PushRay.h"
#include "input/InputHandler.h"

void WeaponRay::Initialize(Ogre::Camera* camera, Ogre::SceneManager* /*sceneManager*/,
                           InputHandler* inputHandler)
{
    mCamera = camera;
    mInputHandler = inputHandler;
}

void WeaponRay::Apply(Physics::Body* body)
{
    if (!mInputHandler->mMouseDown[0])
        return;
    Physics::Vector3 a, b;
    MouseRaySegment(mCamera, *mInputHandler, &a, &b);
    if (body->fracturing)
        ForceGeometry::CutAlongSegment(*body, a, b);
    else
        ForceGeometry::PushAwayFromSegment(
            *body, a, b, ForceGeometry::kWeaponPushRadiusFactor * body->terminalSpacing.x);
}
