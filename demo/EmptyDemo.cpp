/*
 * Runs the demo on top of DemoBase. Scene creation starts with the base's scene, then adds the
 * instructions panel, the bodies of the scene file and the user's models, and sets the collision
 * switches last. Each frame tests the two hand-over keys before the base gets its turn, and a
 * false result ends the loop.
 */
#include "EmptyDemo.h"

#include "Body.h"
#include "RenderingMode.h"
#include "frame/ControlsPanel.h"

#include <OgreOverlay.h>
#include <OgreOverlayManager.h>

namespace
{
// Indices into mKeyPressed, so they must follow the numbering the input handler uses for that
// table.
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
    // The demo hands over only to a program that really started; otherwise it runs on. A replay
    // plays the recorded keys but starts no other program.
    const bool handOver = !GetSessionTape().IsReplaying();
    // SwitchToProgram stands last in the condition, so it is tried only on a live key press. If it
    // fails, the frame goes on as usual.
    if (handOver && mInputHandler.mKeyPressed[kF1] && SwitchToProgram("./MoofallDemo"))
        return false;
    if (handOver && mInputHandler.mKeyPressed[kF3] && SwitchToProgram("./StrollDemo"))
        return false;
    return DemoBase::ProcessFrame();
}

void EmptyDemo::CreateScene()
{
    DemoBase::CreateScene();
    // Without this overlay the scene still loads, just with no panel created here.
    if (Ogre::Overlay* instructions = Ogre::OverlayManager::getSingleton().getByName("ghoulfallMiniInstructionsOverlay"))
        mControlsPanel = std::make_unique<ControlsPanel>(instructions, "ghoulfallInstructions/Panel",
                                                         ListedControls(Controls()));
    LoadSceneFile("ghoulfall.pscene");
    AddModels(*this, mAddedModels);
    SetMeshBodyRenderingMode(Mesh);
    // Has to stay last: it reaches only the bodies that are in the world at this moment.
    SetSceneBodySwitches(GetWorld());
}

const std::vector<Control>& EmptyDemo::Controls()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Control> controls = {
        {"Esc, F10", "quit", ""},
        {"Space, P", "pause / resume", ""},
        {"Q", "one step (paused)", ""},
        {"R", "drop all again", ""},
        {"F", "next rendering mode", ""},
        {"V", "next shadow technique", ""},
        {"H", "hide this panel", ""},
        {"Tab", "settings panel", ""},
        {"C", "camera back to its start", ""},
        {"Print Screen", "screenshot", ""},
        {"F1", "switch to MoofallDemo", "./MoofallDemo"},
        {"F3", "switch to StrollDemo", "./StrollDemo"},
        {"Left mouse", "push / weapon ray", ""},
        {"Right mouse", "grab and drag", ""},
        {"Middle drag", "turn the camera", ""},
        {"W A S D, arrows", "fly", ""},
        {"PgUp, PgDn", "fly up / down", ""},
        {"M", "freeze the mouse", ""},
    };
    return controls;
}

void EmptyDemo::SetSceneBodySwitches(Physics::World& world)
{
    for (Physics::Body* body : world.bodies)
    {
        body->collisionsEnabled = true;
        body->surfaceCollisions = true;
        body->SetFullShapeMatching(false);
    }
}
