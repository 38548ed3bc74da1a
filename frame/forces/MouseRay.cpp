#include "frame/forces/MouseRay.h"

#include <OgreCamera.h>
#include <OgreMatrix3.h>
#include <OgreRay.h>

#include "frame/forces/ForceGeometry.h"
#include "frame/input/InputHandler.h"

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

Ogre::Vector3 MouseRayPoint(Ogre::Camera* camera, const InputHandler& input, double distance)
{
    const Ogre::Ray ray =
        camera->getCameraToViewportRay(input.mMousePosition.x, input.mMousePosition.y);
    return ray.getOrigin() + ray.getDirection().normalisedCopy() * static_cast<float>(distance);
}

Ogre::Quaternion FacingCameraOrientation(const Ogre::Vector3& cameraUp,
                                         const Ogre::Vector3& cameraPosition,
                                         const Ogre::Vector3& p)
{
    const Ogre::Vector3 d = (cameraPosition - p).normalisedCopy();
    // Neither product is normalised again: with the camera's up axis square to the view
    // direction both already have unit length.
    const Ogre::Vector3 r = cameraUp.crossProduct(d);
    const Ogre::Vector3 u = d.crossProduct(r);
    Ogre::Matrix3 m;
    m.FromAxes(r, u, d);
    return Ogre::Quaternion(m);
}
