#include "forces/FloorForce.h"

#include <OgreEntity.h>
#include <OgreHardwareBuffer.h>
#include <OgreMeshManager.h>
#include <OgrePlane.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "Body.h"

void FloorForce::Initialize(Ogre::SceneManager* sceneManager, const std::string& materialName)
{
    const Ogre::Plane plane(Ogre::Vector3::UNIT_Y, 0.0f);
    // Shadow copies keep the vertices readable for anything that queries the ground later.
    Ogre::MeshManager::getSingleton().createPlane(
        kMeshName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, plane, 1500, 1500, 3, 3,
        true, 1, 5, 5, Ogre::Vector3::UNIT_Z, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
        Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);

    Ogre::Entity* ground = sceneManager->createEntity(kEntityName, kMeshName);
    ground->setMaterialName(materialName);
    // The floor only receives: as a caster it would shadow the room below it and, for stencil
    // shadows, add volumes for a plane nobody can see under.
    ground->setCastShadows(false);

    Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode();
    node->translate(0.0f, static_cast<float>(mFloorHeight), 0.0f);
    node->attachObject(ground);
}

void FloorForce::Apply(Physics::Body* body)
{
    for (Physics::Terminal* t : body->terminalList)
    {
        if (!(t->Position().y < mFloorHeight))
            continue;
        const double penetration = mFloorHeight - t->Position().y;
        t->Position().y = mFloorHeight;
        // The previous position sits straight above: the implied velocity loses its horizontal
        // part and points a quarter of the penetration back down, so the terminal settles on
        // the floor instead of bouncing off it. The displacement is left for the world to apply.
        t->PreviousPosition().x = t->Position().x;
        t->PreviousPosition().y = mFloorHeight + 0.25 * penetration;
        t->PreviousPosition().z = t->Position().z;
    }
}
