#pragma once
// What a mesh body needs of the renderer that skins its render mesh to its physics body.

#include "SkinnedMesh.h"

#include <OgreMesh.h>

#include <string>

namespace Ogre
{
class Entity;
class SceneManager;
class SceneNode;
}
namespace Physics
{
struct Body;
}

class MeshRendererBase
{
public:
    // Copies the mesh and creates the scene objects; runs before the body exists, because
    // blueprint generation reads the skin's vertices and triangles.
    virtual void Setup(std::string name, Ogre::MeshPtr mesh, Ogre::SceneManager* sceneManager) = 0;
    // Binds every vertex to a terminal of the built body; raises PhysicsException when one
    // finds none.
    virtual void BindToBody(Physics::Body* body) = 0;
    // Recomputes the vertices from the terminals' regions and uploads them.
    virtual void Render() = 0;

    Physics::Body* body = nullptr;
    SkinnedMesh skin;
    Ogre::Entity* entity = nullptr;
    Ogre::SceneNode* sceneNode = nullptr;

    // Virtual so that the mesh body can delete whichever renderer it chose through this type.
    virtual ~MeshRendererBase() = default;
};
