#pragma once
// What the mouse tools of both programs take from the camera: the ray through the mouse
// position and the orientation that turns a marker towards the viewer.

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "Vector3.h"

namespace Ogre
{
class Camera;
}
class InputHandler;

// The segment of the camera ray through the mouse position, 5000 units long, in double
// precision.
void MouseRaySegment(Ogre::Camera* camera, const InputHandler& input, Physics::Vector3* a,
                     Physics::Vector3* b);

// The point of the camera ray through the mouse position at the given distance from its origin.
Ogre::Vector3 MouseRayPoint(Ogre::Camera* camera, const InputHandler& input, double distance);

// The orientation of a marker at p whose local z axis points at the camera position and whose
// local y axis follows the camera's up axis as far as z allows.
Ogre::Quaternion FacingCameraOrientation(const Ogre::Vector3& cameraUp,
                                         const Ogre::Vector3& cameraPosition,
                                         const Ogre::Vector3& p);
