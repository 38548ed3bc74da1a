/*
 * Builds the falling scene and drives it once per loop pass. Initialize fills the row of mesh
 * bodies, hands their physics bodies to the world and adds the forces; after that TakeFrame picks
 * a number of steps, Update runs them and answers the keys, and Render draws. Pause and
 * single-step keys go out through mChannel, whose callback returns to ApplySetting and from there
 * to mSettings. Initialize has to come first, because TakeFrame and Update read mInput without a
 * null check.
 */
#include "testbed/TestbedScene.h"

#include "testbed/AddedBodies.h"
#include "testbed/engine/Body.h"

#include "frame/FramePhaseTimer.h"
#include "frame/input/InputHandler.h"
#include "RenderMeshBodies.h"

#include <OgreOverlay.h>
#include <OgreOverlayManager.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Testbed
{

namespace
{
// Where the cows start: a row across the board above its top, each x jittered by the C
// library's generator so that no two fall alike.
constexpr double kFirstX = -480.0;
// The jitter, 0 to 49, can exceed this step, so neighbours may start in swapped order: body 0 at
// -480 + 49 = -431, body 1 at -440 + 0 = -440.
constexpr double kStepX = 40.0;
constexpr int kJitter = 50;
constexpr double kStartY = 600.0;
// A fixed seed makes the row come out the same on each run with the same C library.
constexpr unsigned kRandomSeed = 50;

constexpr double kBoardWidth = 1000.0;
constexpr double kBoardHeight = 800.0;
constexpr double kBoardDepth = 200.0;
const Physics::Vector3 kGravity(0.0, -0.1, 0.0);
}  // namespace

// The callback keeps a plain this pointer, which stays good because the scene can be neither
// copied nor assigned.
TestbedScene::TestbedScene()
    : mChannel([this](const Frame::SettingChange& change) { return ApplySetting(change); })
{
}

std::string TestbedScene::ApplySetting(const Frame::SettingChange& change)
{
    // An empty refusal means the change was applied. The line is printed in both cases, and the
    // channel gets the same text back.
    const std::string refusal = mSettings.Apply(change);
    Frame::PrintSettingChange(change, refusal);
    return refusal;
}

void TestbedScene::SendSetting(Frame::Setting setting, double value, bool fromInput)
{
    mChannel.SendToEveryBody(setting, value, fromInput);
}

TestbedScene::~TestbedScene() = default;

const std::vector<Control>& TestbedScene::Controls()
{
    static const std::vector<Control> controls = {
        {"Esc, F10", "quit", ""},
        {"Space, P", "pause / resume", ""},
        {"Q", "one step (paused)", ""},
        {"F", "next rendering mode", ""},
        {"V", "next shadow technique", ""},
        {"H", "hide this panel", ""},
        {"Tab", "settings panel", ""},
        {"C", "camera back to its start", ""},
        {"Print Screen", "screenshot", ""},
        {"F2", "switch to GhoulfallDemo", "./GhoulfallDemo"},
        {"F3", "switch to StrollDemo", "./StrollDemo"},
        {"Left mouse", "push with the mouse ray", ""},
        {"Right mouse", "grab and drag", ""},
        {"Middle drag", "turn the camera", ""},
        {"m", "buffered mouse input on / off", ""},
        {"k", "buffered keys on / off", ""},
    };
    return controls;
}

bool TestbedScene::Initialize(Ogre::SceneManager* sceneManager, Ogre::Camera* camera, InputHandler* inputHandler)
{
    mSceneMgr = sceneManager;
    mCamera = camera;
    mInput = inputHandler;

    // Added models take the cow's size, count of terminals and filter: the cow is loaded once to
    // measure it (and to write its generated blueprint back, as always).
    std::vector<AddedBody> added;
    // Stays at its defaults when no models were asked for; only the branch for added models reads
    // it.
    BodyMeasure cow;
    if (!mAddedModels.files.empty())
    {
        MeshBody measured;
        if (!measured.LoadMBFile(sceneManager, kBodyFile, Physics::Vector3(), true))
            return false;
        const Ogre::AxisAlignedBox& box = measured.meshRenderer.sourceMesh->getBounds();
        const Ogre::Vector3 extent = box.getMaximum() - box.getMinimum();
        // The longest side of the bounding box stands for the length: extents of 30, 80 and 50
        // give 80.
        cow.length = double(std::max({extent.x, extent.y, extent.z}));
        cow.terminals = int64_t(measured.GetBody()->terminals.size());
        cow.filterWidth = measured.GetBody()->filterWidth;
        cow.filterWeights = measured.GetBody()->filterWeights;
        // What is needed was copied into cow above, so the measuring body can go before the row is
        // loaded.
        measured.Unload();
        // If this comes back empty, the loop below falls back to loading cows.
        added = PrepareAddedBodies(sceneManager, mAddedModels, cow);
    }

    // Seeded after the measuring and preparing above, so random numbers drawn there could not
    // shift the row.
    std::srand(kRandomSeed);
    for (int i = 0; i < kMeshBodyCapacity; ++i)
    {
        // For i = 3 this is -480 + 120 plus 0 to 49, so x lies between -360 and -311.
        const double x = kFirstX + kStepX * i + std::rand() % kJitter;
        const Physics::Vector3 position(x, kStartY, 0.0);
        if (added.empty())
        {
            // The first load writes a generated blueprint back into the file; the others read it.
            if (!mMeshBodies[i].LoadMBFile(sceneManager, kBodyFile, position, true))
                return false;
        }
        else
        {
            // The added models in turn; one that runs out of terminals leaves the row shorter.
            const AddedBody& model = added[size_t(i) % added.size()];
            std::string error;
            if (!mMeshBodies[i].LoadAddedModel(sceneManager, model.mesh, model.path, model.cacheFile, cow.filterWidth,
                                               cow.filterWeights, model.terminalSize, position, error))
            {
                std::printf("Could not add %s: %s\n", model.path.c_str(), error.c_str());
                std::fflush(stdout);
                // Leaves the loop but not Initialize: the bodies loaded so far make up the scene,
                // and the call can still return true.
                break;
            }
        }
        // Counted only after a successful load, so entries 0 to mMeshBodyCount - 1 are the loaded
        // ones that the other loops visit. The push below keeps a body's index in the world equal
        // to its index in mMeshBodies.
        ++mMeshBodyCount;
        mWorld.bodies.push_back(mMeshBodies[i].GetBody());
    }

    mDrag.Initialize(camera, inputHandler, &mWorld, sceneManager);
    mPegs.Initialize(sceneManager, kBoardWidth, kBoardHeight, kBoardDepth);
    mPush.Initialize(camera, inputHandler);

    // The world applies its forces in this order.
    mGravity = std::make_unique<GravityForce>(kGravity);
    // The settings borrow this pointer; until it is set, a gravity change is refused.
    mSettings.SetGravityForce(mGravity.get());
    mWorld.AddEnvironmentForce(&mDrag);
    mWorld.AddEnvironmentForce(&mPegs);
    mWorld.AddEnvironmentForce(&mPush);
    mWorld.AddEnvironmentForce(mGravity.get());

    if (Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr())
        if (Ogre::Overlay* instructions = overlays->getByName("moofallMiniInstructionsOverlay"))
            mControlsPanel = std::make_unique<ControlsPanel>(instructions, "moofallInstructions/Panel",
                                                             ListedControls(Controls()));

    // Comes after the loading loop because it reaches only the bodies already counted.
    SetRenderingMode(0);
    return true;
}

int TestbedScene::TakeFrame()
{
    // The request goes in before the schedule is asked, so it can count in this same pass. While
    // the scene runs, Q does nothing.
    if (mInput->mKeyPressed[kKeyQ] && mSchedule.IsPaused())
        SendSetting(Frame::Setting::SingleStep, 1.0, true);
    return mSchedule.TakeFrame();
}

void TestbedScene::Update(int steps)
{
    const bool* pressed = mInput->mKeyPressed;
    for (int s = 0; s < steps; ++s)
    {
        // Constructed inside the loop, so each timer's scope is a single world step.
        FramePhaseTimer physics(mFrameCost, FramePhase::Physics);
        mWorld.Update();
    }
    // The pass steps before the pause key takes effect.
    if (pressed[kKeySpace] || pressed[kKeyP])
        SendSetting(Frame::Setting::Paused, mSchedule.IsPaused() ? 0.0 : 1.0, true);
    // The modes cycle 0, 1, 2 and back: (2 + 1) % 3 is 0.
    if (pressed[kKeyF])
        SetRenderingMode((mRenderingMode + 1) % 3);
    if (pressed[kKeyH] && mControlsPanel)
        mControlsPanel->Toggle();
    mDrag.Update();
    FramePhaseTimer meshBodies(mFrameCost, FramePhase::MeshBodies);
    // Runs even when steps is 0, so the meshes are still updated while the scene is paused.
    for (int i = 0; i < mMeshBodyCount; ++i)
        mMeshBodies[i].Update();
}

void TestbedScene::Render()
{
    FramePhaseTimer meshBodies(mFrameCost, FramePhase::MeshBodies);
    RenderMeshBodies(size_t(mMeshBodyCount), [this](size_t b) -> MeshBody& { return mMeshBodies[b]; });
}

void TestbedScene::SetRenderingMode(int mode)
{
    mRenderingMode = mode;
    for (int i = 0; i < mMeshBodyCount; ++i)
        mMeshBodies[i].SetRenderingMode(mode);
}

}  // namespace Testbed
