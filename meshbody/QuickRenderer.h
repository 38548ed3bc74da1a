#pragma once
// Debug view: one shaded box per terminal, a lattice cell in size, turned with its region.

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
struct Terminal;
}

class QuickRenderer
{
public:
    QuickRenderer();
    ~QuickRenderer();
    QuickRenderer(const QuickRenderer&) = delete;
    QuickRenderer& operator=(const QuickRenderer&) = delete;

    // Creates the box mesh, entity and node for the built body; the names derive from name.
    void Setup(Ogre::SceneManager* sceneManager, Physics::Body* body, std::string name);
    // Recomputes every box from its terminal and uploads them in one discarding write.
    void Render();

    Physics::Body* body;
    Ogre::MeshPtr mesh;
    Ogre::Entity* entity;
    Ogre::SceneNode* sceneNode;
    std::string name;
    Physics::Terminal** terminals;
    int terminalCount;
    float* vertexArray;
    int vertexCount;

private:
    // Packing space for buffers that stencil shadows have split; sized once.
    std::vector<float> uploadStaging;
};
