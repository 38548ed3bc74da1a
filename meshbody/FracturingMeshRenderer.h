#pragma once
// Skinned renderer for bodies that tear: each triangle moves rigidly with the terminal nearest
// its centre, an inside surface shows through tears, and gore billboards mark loose terminals.

#include "MeshRendererBase.h"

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
    ~FracturingMeshRenderer() override;

    void Setup(std::string name, Ogre::MeshPtr mesh, Ogre::SceneManager* sceneManager) override;
    // Binds whole triangles and marks the terminals that carry skin as surface terminals.
    void BindToBody(Physics::Body* body) override;
    void Render() override;

    // One gore billboard per terminal, sized once.
    void CreateGore();
    // Shows the billboards of interior and fully detached terminals; hides the rest.
    void UpdateGore();

    std::string name;
    Ogre::SceneManager* sceneManager;
    Ogre::MeshPtr insideMesh;
    Ogre::Entity* insideEntity;
    Ogre::BillboardSet* goreBillboards;
    Ogre::Billboard** goreBillboard;
    Physics::Terminal** terminals;
    int terminalCount;

private:
    // Points the inside mesh at the dynamic mesh's current vertex buffers.
    void ShareDynamicVertexBuffers();
    bool sharedLayoutPrepared = false;
};
