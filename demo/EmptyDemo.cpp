#include "EmptyDemo.h"

#include "Body.h"
#include "RenderingMode.h"

#include <OgreOverlay.h>
#include <OgreOverlayManager.h>

namespace
{
constexpr int kF1 = 0x3B;
constexpr int kF3 = 0x3D;
} // namespace

EmptyDemo::~EmptyDemo() = default;

void EmptyDemo::Update()
{
    DemoBase::Update();
}

bool EmptyDemo::ProcessFrame()
{
    if (mInputHandler.mKeyPressed[kF1])
    {
        SwitchToProgram("./MoofallDemo");
        return false;
    }
    if (mInputHandler.mKeyPressed[kF3])
    {
        SwitchToProgram("./StrollDemo");
        return false;
    }
    return DemoBase::ProcessFrame();
}

void EmptyDemo::CreateScene()
{
    DemoBase::CreateScene();
    if (Ogre::Overlay* instructions = Ogre::OverlayManager::getSingleton().getByName("ghoulfallMiniInstructionsOverlay"))
        instructions->show();
    LoadSceneFile("ghoulfall.pscene");
    SetMeshBodyRenderingMode(Mesh);
    SetSceneBodySwitches(mWorld);
}

void EmptyDemo::SetSceneBodySwitches(Physics::World& world)
{
    for (Physics::Body* body : world.bodies)
    {
        body->collisionsEnabled = true;
        body->surfaceCollisions = true;
        body->fullShapeMatching = false;
    }
}
