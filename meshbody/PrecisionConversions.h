#pragma once
// The engine computes in double precision, the renderer and mesh data in single precision.

#include "Vector3.h"

#include <OgreVector.h>

inline Physics::Vector3 OgreToPhysVector(Ogre::Vector3 v)
{
    return Physics::Vector3(v.x, v.y, v.z);
}

// Reads three consecutive floats, as stored in a vertex.
inline Physics::Vector3 ToPhysicsVector(const float* v)
{
    return Physics::Vector3(v[0], v[1], v[2]);
}

inline Ogre::Vector3 PhysToOgreVector(const Physics::Vector3& v)
{
    return Ogre::Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}
