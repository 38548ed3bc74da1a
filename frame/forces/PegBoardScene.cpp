/*
 * Queues one scaled copy of a single peg entity at each obstacle centre of a finished layout,
 * bakes them into one batch and returns it.
 */
#include "frame/forces/PegBoardScene.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreStaticGeometry.h>

Ogre::StaticGeometry* BuildPegBoard(Ogre::SceneManager* sceneManager,
                                    const ForceGeometry::BoardLayout& layout)
{
    Ogre::StaticGeometry* geometry =
        sceneManager->createStaticGeometry("Pachinko pegs static geometry");
    Ogre::Entity* peg = sceneManager->createEntity("Peg", "peg.mesh");
    // Twice the radius gives the diameter across x and y, while z stretches the peg through the
    // board's whole depth.
    const Ogre::Vector3 scale(2.0f * ForceGeometry::kObstacleRadius,
                              2.0f * ForceGeometry::kObstacleRadius,
                              static_cast<float>(layout.depth));
    for (const Physics::Vector3& c : ForceGeometry::ObstacleCentres(layout))
        geometry->addEntity(peg, Ogre::Vector3(c.x, c.y, c.z), Ogre::Quaternion::IDENTITY, scale);
    // Static geometry casts nothing unless asked.
    geometry->setCastShadows(true);
    geometry->build();
    return geometry;
}
