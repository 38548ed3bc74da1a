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
    // Recomputes the vertices from the terminals' regions into the skin's own arrays, and the
    // edge list while stencil shadows read it. Touches nothing that another body's renderer
    // touches, so the bodies of a frame may run it in parallel.
    virtual void ComputeVertices() = 0;
    // Writes what ComputeVertices computed into the renderer's buffers and scene objects; on the
    // render thread, after ComputeVertices.
    virtual void UploadVertices() = 0;
    // Both, one after the other.
    void Render()
    {
        ComputeVertices();
        UploadVertices();
    }

    Physics::Body* body = nullptr;
    SkinnedMesh skin;
    Ogre::Entity* entity = nullptr;
    Ogre::SceneNode* sceneNode = nullptr;

    // Virtual so that the mesh body can delete whichever renderer it chose through this type.
    virtual ~MeshRendererBase() = default;
};
