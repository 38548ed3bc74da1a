#include "forces/RoomForce.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "Body.h"

RoomForce::RoomForce(double x, double y, double z, double width, double height, double depth)
    : mMeshPosition{x, y, z}, mWidth(width), mHeight(height), mDepth(depth)
{
}

void RoomForce::Initialize(Ogre::SceneManager* sceneManager, const std::string& meshName)
{
    Ogre::Entity* room = sceneManager->createEntity(kEntityName, meshName);
    Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode();
    node->translate(static_cast<float>(mMeshPosition.x),
                    static_cast<float>(mMeshPosition.y - kMeshDrop),
                    static_cast<float>(mMeshPosition.z));
    node->attachObject(room);
    room->setCastShadows(false);
}

namespace
{
// The correction that brings v back into [lo, hi]; zero when v is inside or exactly on a wall.
double WallCorrection(double v, double lo, double hi)
{
    double c = 0.0;
    if (v < lo)
        c = lo - v;
    if (v > hi)
        c += hi - v;
    return c;
}
} // namespace

void RoomForce::Apply(Physics::Body* body)
{
    const double halfWidth = 0.5 * mWidth;
    const double halfDepth = 0.5 * mDepth;
    for (Physics::Terminal* t : body->terminalList)
    {
        const Physics::Vector3 correction(WallCorrection(t->Position().x, -halfWidth, halfWidth),
                                          WallCorrection(t->Position().y, 0.0, mHeight),
                                          WallCorrection(t->Position().z, -halfDepth, halfDepth));
        if (correction.x == 0.0 && correction.y == 0.0 && correction.z == 0.0)
            continue;
        // All axes at once, with the previous position a quarter of the whole correction
        // further out: motion along the walls stops and the terminal settles against them.
        t->Position() += correction;
        t->PreviousPosition() = t->Position() + correction * 0.25;
    }
}
