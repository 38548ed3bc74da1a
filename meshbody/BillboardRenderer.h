#pragma once
// Debug view: one camera-facing billboard on every terminal.

#include <string>

namespace Ogre
{
class Billboard;
class BillboardSet;
class SceneManager;
class SceneNode;
}
namespace Physics
{
struct Body;
struct Terminal;
}

class BillboardRenderer
{
public:
    BillboardRenderer();
    ~BillboardRenderer();
    BillboardRenderer(const BillboardRenderer&) = delete;
    BillboardRenderer& operator=(const BillboardRenderer&) = delete;

    // Creates one billboard per terminal of the built body; the names derive from name.
    void Setup(Ogre::SceneManager* sceneManager, Physics::Body* body, std::string name);
    // Moves every billboard to its terminal's current position.
    void Render();

    Ogre::SceneManager* sceneManager;
    Physics::Body* body;
    Ogre::BillboardSet* billboardSet;
    Ogre::Billboard** billboards;
    Ogre::SceneNode* sceneNode;
    std::string name;
    Physics::Terminal** terminals;
    int terminalCount;
};
