#pragma once
// Debug view: one shaded box per terminal, a lattice cell in size, turned with its region.

#include "LatticeView.h"

#include <OgreMesh.h>

#include <string>
#include <vector>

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

class QuickRenderer
{
public:
    QuickRenderer();
    ~QuickRenderer();
    QuickRenderer(const QuickRenderer&) = delete;
    QuickRenderer& operator=(const QuickRenderer&) = delete;

    // Creates the box mesh, entity and node for the lattice of a built body; the names derive
    // from name. The view is copied; what it points at must outlive the renderer.
    void Setup(Ogre::SceneManager* sceneManager, const LatticeView& lattice, std::string name);
    // The same for a body of the demo's engine.
    void Setup(Ogre::SceneManager* sceneManager, Physics::Body* body, std::string name);
    // Recomputes every box from its terminal and uploads them in one discarding write.
    void Render();

    Ogre::MeshPtr mesh;
    Ogre::Entity* entity;
    Ogre::SceneNode* sceneNode;
    std::string name;
    std::vector<LatticeTerminalView> terminals;
    const Physics::Vector3* spacing;
    int terminalCount;
    std::vector<float> vertexArray;  // FloatsPerCorner per corner of every box, sized by Setup
    int vertexCount;

private:
    // Packing space for buffers that stencil shadows have split; sized once.
    std::vector<float> uploadStaging;
};
