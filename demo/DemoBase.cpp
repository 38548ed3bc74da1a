#include "DemoBase.h"

#include "Body.h"
#include "MeshBody.h"
#include "Terminal.h"
#include "PrecisionConversions.h"
#include "RenderMeshBodies.h"
#include "ProcessLauncher.h"
#include "Fracture.h"
#include "frame/FramePhaseTimer.h"
#include "frame/ControlsPanel.h"
#include "frame/SettingsPanel.h"
#include "frame/forces/ForceGeometry.h"
#include "frame/forces/MouseRay.h"
#include "frame/ProgramStartup.h"
#include "frame/ScreenshotName.h"
#include "input/DemoFrameListener.h"
#include "scene/CDotScene.h"

#include <Ogre.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreOverlay.h>

#include <cstdio>

namespace
{
enum TickKey : int
{
    kEscape = 0x01,
    kTab = 0x0F,
    kQ = 0x10,
    kR = 0x13,
    kP = 0x19,
    kF = 0x21,
    kH = 0x23,
    kC = 0x2E,
    kV = 0x2F,
    kSpace = 0x39,
    kF10 = 0x44,
    kSysRq = 0xB7
};

// Mesh files written without edge lists load with edge-list building switched off, so they would
// never cast a stencil shadow. Switching it back on before loading finishes lets the renderer
// prepare them for shadow volumes and build their edge lists.
class ShadowVolumeMeshListener : public Ogre::MeshSerializerListener
{
public:
    void processMaterialName(Ogre::Mesh*, Ogre::String*) override {}
    void processSkeletonName(Ogre::Mesh*, Ogre::String*) override {}
    void processMeshCompleted(Ogre::Mesh* mesh) override { mesh->setAutoBuildEdgeLists(true); }
};
ShadowVolumeMeshListener shadowVolumeMeshListener;
} // namespace

const char* const DemoBase::mShadowTechDescriptions[3] = {"None", "Texture Shadows", "Stencil Shadows"};
const Ogre::ShadowTechnique DemoBase::mShadowTech[3] = {Ogre::SHADOWTYPE_NONE, Ogre::SHADOWTYPE_TEXTURE_ADDITIVE,
                                                        Ogre::SHADOWTYPE_STENCIL_ADDITIVE};

DemoBase::DemoBase() : mChannel([this](const Frame::SettingChange& change) { return ApplySetting(change); }) {}

DemoBase::~DemoBase()
{
    // Its overlay goes with the overlay manager, which the base destroys.
    mSettingsPanel.reset();
    // The panel's overlay elements go with the overlay system, which the base destroys.
    mControlsPanel.reset();
    // The GUI goes before the frame listener and the root, which the base destroys.
    StopGuiSystem(mGui);
}

bool DemoBase::Setup()
{
    if (!ExampleApplication::Setup())
        return false;
    mFlyMovement.mCamera = mCamera;
    mFlyMovement.mInputHandler = &mInputHandler;
    mCameraHome = mCamera->getPosition();
    mCameraHomeOrientation = mCamera->getOrientation();
    mSettingsPanel = std::make_unique<Frame::SettingsPanel>(mChannel, MakeSettingsSource(), &mFrameCost);
    return true;
}

Frame::SettingsSource DemoBase::MakeSettingsSource()
{
    Frame::SettingsSource source;
    source.value = [this](Frame::Setting setting, int body) { return mSettings.Value(setting, body); };
    source.bodyCount = [this] { return static_cast<int>(mWorld.bodies.size()); };
    source.figures = [this, work = std::make_shared<Physics::PieceCount>()](int b) {
        Frame::BodyFigures figures;
        const Physics::Body& body = *mWorld.bodies[static_cast<size_t>(b)];
        figures.terminals = static_cast<int>(body.terminals.size());
        figures.regions = static_cast<int>(body.regions.size());
        figures.pieces = static_cast<int>(Physics::CountPieces(body, *work).size());
        return figures;
    };
    source.bodyUnderCursor = [this] {
        Physics::Vector3 a, b;
        MouseRaySegment(mCamera, mInputHandler, &a, &b);
        const Ogre::Vector3 eye = mCamera->getDerivedPosition();
        const ForceGeometry::Grab grab =
            ForceGeometry::PickTerminal(mWorld.bodies, a, b, Physics::Vector3(eye.x, eye.y, eye.z));
        for (size_t n = 0; n < mWorld.bodies.size(); ++n)
            if (mWorld.bodies[n] == grab.body)
                return static_cast<int>(n);
        return -1;
    };
    return source;
}

std::string DemoBase::ApplySetting(const Frame::SettingChange& change)
{
    const std::string refusal = mSettings.Apply(change);
    Frame::PrintSettingChange(change, refusal);
    return refusal;
}

void DemoBase::SendSetting(Frame::Setting setting, double value, bool fromInput)
{
    mChannel.SendToEveryBody(setting, value, fromInput);
}

void DemoBase::SetPaused(bool paused)
{
    SendSetting(Frame::Setting::Paused, paused ? 1.0 : 0.0);
}

void DemoBase::ShowMessage(const std::string& text)
{
    if (mSettingsPanel)
        mSettingsPanel->ShowMessage(text);
}

void DemoBase::ResetCamera()
{
    if (!mCamera)
        return;
    mCamera->setPosition(mCameraHome);
    mCamera->setOrientation(mCameraHomeOrientation);
}

bool DemoBase::Configure()
{
    if (!ExampleApplication::Configure())
        return false;
    SetMeshBodyRenderingMode(Quick);
    return true;
}

void DemoBase::ChooseSceneManager()
{
    ExampleApplication::ChooseSceneManager();
    ConfigureShadows();
}

void DemoBase::ConfigureShadows()
{
    // One shadow texture per light that casts: with fewer, the texture goes to the light nearest
    // the camera, which in a lit room is a dim fill lamp, and the main light's shadows vanish.
    mSceneMgr->setShadowTextureCount(2);
    mSceneMgr->setShadowTextureSize(1024);
    // Beyond this a caster's shadow is too small to see; skipping it keeps stencil volumes of
    // far bodies off a software rasteriser.
    mSceneMgr->setShadowFarDistance(4000);
    // A stencil volume needs a mesh loaded with room for its extruded copy and an edge list.
    // Meshes load before V is ever pressed, so every mesh is made ready for it up front.
    Ogre::MeshManager::getSingleton().setPrepareAllMeshesForShadowVolumes(true);
    Ogre::MeshManager::getSingleton().setListener(&shadowVolumeMeshListener);
}

void DemoBase::CreateScene()
{
    mSceneMgr->setAmbientLight(Ogre::ColourValue(0.5f, 0.5f, 0.5f, 1.0f));
    mCamera->setPosition(Ogre::Vector3(0, 250, 500));
    mCamera->lookAt(Ogre::Vector3(0, 0, 0));
    mCamera->setNearClipDistance(5);

    mGui = StartGuiSystem(mWindow, mRoot->getTimer());
}

void DemoBase::CreateFrameListener()
{
    mFrameListener = new DemoFrameListener(mWindow, mCamera, mSceneMgr, mGui.renderer, this, &mInputHandler);
    if (Ogre::Overlay* stats = mFrameListener->GetStatsOverlay())
        stats->show();
    mRoot->addFrameListener(mFrameListener);
}

bool DemoBase::Tick()
{
    if (!mTape.BeginFrame(mInputHandler, mCamera, mChannel))
        return false;
    // Before the keys and the step: over the panel, the mouse tools see no buttons. A replay's
    // input is the recorded one, taken after the panel had done so.
    if (mSettingsPanel)
        mSettingsPanel->Frame(mInputHandler, mSchedule.IsPaused());
    if (!HandleKeys())
    {
        mTape.EndFrame(mInputHandler, mCamera, 0);
        return false;
    }
    // A replay takes the recorded steps, whatever the schedule would have given.
    const int32_t steps = mTape.Steps(mSchedule.TakeFrame());
    for (int32_t s = 0; s < steps; ++s)
        Update();
    mTape.EndFrame(mInputHandler, mCamera, steps);
    return true;
}

bool DemoBase::StartSession(std::string* reason)
{
    const int32_t width = mWindow ? static_cast<int32_t>(mWindow->getWidth()) : 0;
    const int32_t height = mWindow ? static_cast<int32_t>(mWindow->getHeight()) : 0;
    if (!mTape.Start("GhoulfallDemo", SceneFingerprint(), width, height, mChannel, reason))
        return false;
    if (mTape.IsReplaying() && mFrameListener)
        mFrameListener->SetUserInputIgnored(true);
    // The recording holds the panel's changes; played back, the panel only shows them.
    if (mTape.IsReplaying() && mSettingsPanel)
        mSettingsPanel->SetWatchOnly(true);
    return true;
}

void DemoBase::FinishSession()
{
    mTape.Finish(Frame::HashTerminalPositions(mWorld.bodies));
}

uint64_t DemoBase::SceneFingerprint() const
{
    uint64_t hash = mSceneFileHash;
    const uint64_t bodies = mWorld.bodies.size();
    hash = Frame::Fnv1a(&bodies, sizeof bodies, hash);
    for (const Physics::Body* body : mWorld.bodies)
    {
        const uint64_t terminals = body->terminals.size();
        hash = Frame::Fnv1a(&terminals, sizeof terminals, hash);
    }
    const uint64_t positions = Frame::HashTerminalPositions(mWorld.bodies);
    return Frame::Fnv1a(&positions, sizeof positions, hash);
}

bool DemoBase::HandleKeys()
{
    const bool* pressed = mInputHandler.mKeyPressed;
    if (pressed[kV])
        ChangeShadowTechnique();
    if (pressed[kEscape] || pressed[kF10])
        return false;
    if (pressed[kSpace] || pressed[kP])
        SendSetting(Frame::Setting::Paused, mSchedule.IsPaused() ? 0.0 : 1.0, true);
    if (pressed[kQ] && mSchedule.IsPaused())
        SendSetting(Frame::Setting::SingleStep, 1.0, true);
    if (pressed[kF])
    {
        if (mRenderingMode == Quick)
            SetMeshBodyRenderingMode(Terminals);
        else if (mRenderingMode == Terminals)
            SetMeshBodyRenderingMode(Mesh);
        else if (mRenderingMode == Mesh)
            SetMeshBodyRenderingMode(Quick);
    }
    if (pressed[kH] && mControlsPanel)
        mControlsPanel->Toggle();
    if (pressed[kTab] && mSettingsPanel)
        mSettingsPanel->Toggle();
    if (pressed[kC])
        ResetCamera();
    if (pressed[kR])
        DropAllAgain();
    if (pressed[kSysRq])
        WriteScreenshot();
    return true;
}

void DemoBase::WriteScreenshot()
{
    if (mWindow)
        mWindow->writeContentsToFile(FreeScreenshotName());
}

void DemoBase::UpdateFlyMovement(double seconds)
{
    // A replay sets the camera as it was recorded; the fly keys' motion depends on frame time.
    if (mFlyMovementEnabled && !mTape.IsReplaying())
        mFlyMovement.Update(seconds);
}

namespace
{
struct HeightRange
{
    double low = 0.0;
    double high = 0.0;
};

HeightRange TerminalHeights(const Physics::Body& body)
{
    HeightRange range;
    bool first = true;
    for (const Physics::Terminal* t : body.terminalList)
    {
        if (first || t->Position().y < range.low)
            range.low = t->Position().y;
        if (first || t->Position().y > range.high)
            range.high = t->Position().y;
        first = false;
    }
    return range;
}
} // namespace

void DemoBase::DropAllAgain()
{
    for (size_t i = 0; i < mMeshBodies.size(); ++i)
    {
        MeshBody* meshBody = mMeshBodies[i];
        const Placement& placement = mPlacements[i];
        const HeightRange before = TerminalHeights(*meshBody->body);
        // Rebuilt at rest and whole: links torn on the way down are joined again.
        meshBody->Reload(OgreToPhysVector(placement.position), Ogre::Quaternion::IDENTITY);
        meshBody->Update();
        const HeightRange after = TerminalHeights(*meshBody->body);
        std::printf("Drop: %s from y %.1f..%.1f to %.1f..%.1f\n", placement.name.c_str(), before.low, before.high,
                    after.low, after.high);
    }
    std::printf("Dropped %d creatures from the top\n", static_cast<int>(mMeshBodies.size()));
}

void DemoBase::Update()
{
    {
        FramePhaseTimer physics(&mFrameCost, FramePhase::Physics);
        mWorld.Update();
    }
    FramePhaseTimer meshBodies(&mFrameCost, FramePhase::MeshBodies);
    for (MeshBody* meshBody : mMeshBodies)
        meshBody->Update();
}

bool DemoBase::ProcessFrame()
{
    {
        // Vertices from the regions, torn faces, gore, and the buffer uploads.
        FramePhaseTimer meshBodies(&mFrameCost, FramePhase::MeshBodies);
        RenderMeshBodies(mMeshBodies.size(), [this](size_t b) -> MeshBody& { return *mMeshBodies[b]; });
    }
    if (mGui.system)
        PulseGuiSystem(mGui, mRoot->getTimer());
    return true;
}

bool DemoBase::SwitchToProgram(const std::string& path)
{
    return Platform::StartProgramOrSayWhy(path);
}

MeshBody* DemoBase::CreateMeshBody(const std::string& name, const std::string& mbFile, Ogre::Vector3 position,
                                   Ogre::Quaternion /*orientation*/, Ogre::Vector3 /*scale*/,
                                   bool overrideFracturingEnabled)
{
    MeshBody* meshBody = new MeshBody();
    mMeshBodies.push_back(meshBody);
    mPlacements.push_back({name, position});
    meshBody->LoadMBFile(mSceneMgr, mbFile, OgreToPhysVector(position), overrideFracturingEnabled, true);
    meshBody->SetRenderingMode(static_cast<RenderingMode>(mRenderingMode));
    mWorld.AddBody(meshBody->body);
    return meshBody;
}

void DemoBase::AddLoadedMeshBody(std::unique_ptr<MeshBody> meshBody, const std::string& name, Ogre::Vector3 position)
{
    meshBody->SetRenderingMode(static_cast<RenderingMode>(mRenderingMode));
    mWorld.AddBody(meshBody->body);
    mMeshBodies.push_back(meshBody.release());
    mPlacements.push_back({name, position});
}

void DemoBase::AddEnvironmentForce(Physics::EnvironmentForce* force)
{
    mWorld.AddEnvironmentForce(force);
}

void DemoBase::SetMeshBodyRenderingMode(int mode)
{
    mRenderingMode = mode;
    for (MeshBody* meshBody : mMeshBodies)
        meshBody->SetRenderingMode(static_cast<RenderingMode>(mode));
}

void DemoBase::ChangeShadowTechnique()
{
    mShadowTechIndex = (mShadowTechIndex + 1) % 3;
    std::printf("Current: %s\n", mShadowTechDescriptions[mShadowTechIndex]);
    if (mSceneMgr)
        mSceneMgr->setShadowTechnique(mShadowTech[mShadowTechIndex]);
}

void DemoBase::LoadSceneFile(const std::string& fileName)
{
    mSceneFileHash = Frame::Fnv1a(nullptr, 0);
    try
    {
        const std::string text =
            Ogre::ResourceGroupManager::getSingleton().openResource(fileName, "General")->getAsString();
        mSceneFileHash = Frame::Fnv1a(text.data(), text.size());
    }
    catch (const Ogre::Exception&)
    {
        // The loader says what is missing.
    }
    CDotScene loader;
    loader.parseDotScene(fileName, "General", mSceneMgr, mCamera, this, mSceneMgr->getRootSceneNode(), "");
}
