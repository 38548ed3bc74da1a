#pragma once
// Debug view: one camera-facing billboard on every terminal.

#include "LatticeView.h"

#include <string>
#include <vector>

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
}

class BillboardRenderer
{
public:
    BillboardRenderer();
    ~BillboardRenderer();
    BillboardRenderer(const BillboardRenderer&) = delete;
    BillboardRenderer& operator=(const BillboardRenderer&) = delete;

    // Creates one billboard per terminal of a built body's lattice; the names derive from name.
    // The view is copied; what it points at must outlive the renderer.
    void Setup(Ogre::SceneManager* sceneManager, const LatticeView& lattice, std::string name);
    // The same for a body of the demo's engine.
    void Setup(Ogre::SceneManager* sceneManager, Physics::Body* body, std::string name);
    // Moves every billboard to its terminal's current position.
    void Render();

    Ogre::SceneManager* sceneManager;
    Ogre::BillboardSet* billboardSet;
    Ogre::Billboard** billboards;
    Ogre::SceneNode* sceneNode;
    std::string name;
    std::vector<LatticeTerminalView> terminals;
    int terminalCount;
};
