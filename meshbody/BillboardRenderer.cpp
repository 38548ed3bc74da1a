#include "BillboardRenderer.h"

#include "PrecisionConversions.h"

#include "Body.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

BillboardRenderer::BillboardRenderer()
    : sceneManager(nullptr), billboardSet(nullptr), billboards(nullptr), sceneNode(nullptr), terminalCount(0)
{
}

BillboardRenderer::~BillboardRenderer()
{
    delete[] billboards;
}

void BillboardRenderer::Setup(Ogre::SceneManager* manager, Physics::Body* body, std::string objectName)
{
    Setup(manager, MakeLatticeView(*body), objectName);
}

void BillboardRenderer::Setup(Ogre::SceneManager* manager, const LatticeView& lattice, std::string objectName)
{
    name = objectName;
    sceneManager = manager;
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(name + " BillboardRenderer node");

    terminals = lattice.terminals;
    terminalCount = static_cast<int>(terminals.size());

    billboardSet = sceneManager->createBillboardSet(name + " billboard set", terminalCount);
    billboardSet->setMaterialName("TerminalBillboardMaterial");
    // Camera-facing dots would cast square shadows, one per terminal.
    billboardSet->setCastShadows(false);
    // Points keep a fixed on-screen size set by the material, so each terminal reads as one dot
    // whatever the lattice spacing; sized quads would overlap at this scale.
    // Asking for points queries the render system, which a headless root (tools, tests) lacks.
    if (Ogre::Root::getSingleton().getRenderSystem())
        billboardSet->setPointRenderingEnabled(true);
    sceneNode->attachObject(billboardSet);

    billboards = new Ogre::Billboard*[terminalCount];
    for (int n = 0; n < terminalCount; ++n)
        billboards[n] = billboardSet->createBillboard(PhysToOgreVector(*terminals[n].position), Ogre::ColourValue::White);

    billboardSet->setBounds(Ogre::AxisAlignedBox(-9999, -9999, -9999, 9999, 9999, 9999), 9999);
    Render();
}

void BillboardRenderer::Render()
{
    for (int n = 0; n < terminalCount; ++n)
        billboards[n]->setPosition(PhysToOgreVector(*terminals[n].position));
}
