#pragma once
// Skinned renderer for bodies that tear: each triangle moves rigidly with the terminal nearest
// its centre, an inside surface shows through tears, and gore billboards mark loose terminals.

#include "MeshRendererBase.h"

#include <vector>

namespace Ogre
{
class Billboard;
class BillboardSet;
}
namespace Physics
{
struct Terminal;
}

class FracturingMeshRenderer : public MeshRendererBase
{
public:
    FracturingMeshRenderer();

    void Setup(std::string name, Ogre::MeshPtr mesh, Ogre::SceneManager* sceneManager) override;
    // Binds whole triangles to the terminal nearest each triangle's centre and sets surface on
    // every terminal that carries a triangle, besides those Build marked on the lattice's
    // boundary. This changes the body's collisions, not only its drawing: on a body without
    // surfaceCollisions (the fine lattices) two surface terminals never collide, so binding
    // exempts more pairs. A surface terminal also hides its gore until it is torn loose. The
    // flags stay set for the life of the body; a reload does not clear them.
    void BindToBody(Physics::Body* body) override;
    void ComputeVertices() override;
    // Also places the gore billboards.
    void UploadVertices() override;

    // One gore billboard per terminal, sized once.
    void CreateGore();
    // Shows the billboards of interior and fully detached terminals; hides the rest.
    void UpdateGore();

    std::string name;
    Ogre::SceneManager* sceneManager;
    Ogre::MeshPtr insideMesh;
    Ogre::Entity* insideEntity;
    Ogre::BillboardSet* goreBillboards;
    std::vector<Ogre::Billboard*> goreBillboard;   // one per terminal, in the order of terminals
    std::vector<Physics::Terminal*> terminals;      // the body's terminalList at binding
    int terminalCount;

private:
    // Points the inside mesh at the dynamic mesh's current vertex buffers.
    void ShareDynamicVertexBuffers();
    bool sharedLayoutPrepared = false;
};
