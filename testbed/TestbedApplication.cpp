#include "testbed/TestbedApplication.h"

#include "testbed/TestbedFrameListener.h"
#include "testbed/TestbedScene.h"
#include "testbed/engine/Body.h"

#include "ProcessLauncher.h"
#include "frame/SettingsPanel.h"
#include "frame/input/InputHandler.h"
#include "frame/forces/ForceGeometry.h"
#include "frame/forces/MouseRay.h"

#include <Ogre.h>
#include <OgreOverlay.h>

#include <cstdio>

namespace Testbed
{

namespace
{
// The main light is a lamp in front of the board; texture shadows need a spotlight, which looks
// from the lamp at a point above the board's middle.
const Ogre::Vector3 kMainLightPosition(0, 0, 200);
const Ogre::Vector3 kSpotTarget(0, 50, 0);
const Ogre::Vector3 kCameraPosition(0, 0, 1300);
const Ogre::Vector3 kCameraTarget(0, 0, -300);
// The board is shown flattened in depth so its pegs read as a wall of dots.
const Ogre::Vector3 kRootScale(1, 1, 0.55f);
}  // namespace

const char* const TestbedApplication::kShadowTechniqueNames[kShadowTechniqueCount] = {
    "None", "Texture Shadows (Additive)", "Texture Shadows (Modulative)"};
const Ogre::ShadowTechnique TestbedApplication::kShadowTechniques[kShadowTechniqueCount] = {
    Ogre::SHADOWTYPE_NONE, Ogre::SHADOWTYPE_TEXTURE_ADDITIVE, Ogre::SHADOWTYPE_TEXTURE_MODULATIVE};

TestbedApplication::TestbedApplication() : mScene(std::make_unique<TestbedScene>())
{
    mScene->SetFrameCost(&mFrameCost);
}

TestbedApplication::~TestbedApplication()
{
    // Its overlay goes with the overlay manager, which the base destroys.
    mSettingsPanel.reset();
    // The GUI goes first; the frame listener and the root go in the base destructor.
    StopGuiSystem(mGui);
}

void TestbedApplication::CreateScene()
{
    mSceneMgr->setAmbientLight(Ogre::ColourValue(0.5f, 0.5f, 0.5f, 1.0f));
    mMainLight = mSceneMgr->createLight("MainLight");
    Ogre::SceneNode* lightNode = mSceneMgr->getRootSceneNode()->createChildSceneNode();
    lightNode->setPosition(kMainLightPosition);
    lightNode->attachObject(mMainLight);
    mMainLight->setAttenuation(8000, 1, 0, 0);
    // A shadow texture large enough that a cow's shadow keeps its legs.
    mSceneMgr->setShadowTextureSize(1024);

    mCamera->setPosition(kCameraPosition);
    mCamera->lookAt(kCameraTarget);
    mCamera->setNearClipDistance(5);
    mSceneMgr->getRootSceneNode()->setScale(kRootScale);

    mGui = StartGuiSystem(mWindow, mRoot->getTimer());

    mSceneReady = mScene->Initialize(mSceneMgr, mCamera, &mInputHandler);
}

void TestbedApplication::CreateFrameListener()
{
    auto* listener = new TestbedFrameListener(mWindow, mCamera, mSceneMgr, mGui.renderer, this);
    listener->BindInputHandler(&mInputHandler);
    mFrameListener = listener;
    if (Ogre::Overlay* stats = listener->GetStatsOverlay())
        stats->show();
    mRoot->addFrameListener(listener);
}

bool TestbedApplication::Setup()
{
    if (!ExampleApplication::Setup())
        return false;
    mCameraHome = mCamera->getPosition();
    mCameraHomeOrientation = mCamera->getOrientation();
    if (!mSceneReady)
        return true;
    Frame::SettingsSource source;
    source.hasFracture = false;
    source.value = [this](Frame::Setting setting, int body) { return mScene->GetSettings().Value(setting, body); };
    source.bodyCount = [this] { return mScene->GetMeshBodyCount(); };
    source.figures = [this](int b) {
        Frame::BodyFigures figures;
        const Body& body = *mScene->GetWorld().bodies[static_cast<size_t>(b)];
        figures.terminals = static_cast<int>(body.terminals.size());
        figures.regions = static_cast<int>(body.regions.size());
        // Nothing cuts the testbed's lattices: every cow is one piece.
        figures.pieces = 1;
        return figures;
    };
    source.bodyUnderCursor = [this] {
        Physics::Vector3 a, b;
        MouseRaySegment(mCamera, mInputHandler, &a, &b);
        const Ogre::Vector3 eye = mCamera->getDerivedPosition();
        const std::vector<Body*>& bodies = mScene->GetWorld().bodies;
        const auto grab = ForceGeometry::PickTerminal(bodies, a, b, Physics::Vector3(eye.x, eye.y, eye.z));
        for (size_t n = 0; n < bodies.size(); ++n)
            if (bodies[n] == grab.body)
                return static_cast<int>(n);
        return -1;
    };
    mSettingsPanel = std::make_unique<Frame::SettingsPanel>(mScene->GetSettingsChannel(), source, &mFrameCost);
    return true;
}

bool TestbedApplication::Tick()
{
    if (!mTape.BeginFrame(mInputHandler, mCamera, mScene->GetSettingsChannel()))
        return false;
    // Before the scene's step: over the panel, the mouse tools see no buttons. A replay's input is
    // the recorded one, taken after the panel had done so.
    if (mSettingsPanel)
        mSettingsPanel->Frame(mInputHandler, mScene->IsPaused());
    // A replay takes the recorded steps, whatever the schedule would have given.
    const int32_t steps = mTape.Steps(mScene->TakeFrame());
    mScene->Update(steps);
    const bool* pressed = mInputHandler.mKeyPressed;
    if (pressed[kKeyV])
        ChangeShadowTechnique();
    if (pressed[kKeyTab] && mSettingsPanel)
        mSettingsPanel->Toggle();
    if (pressed[kKeyC])
    {
        mCamera->setPosition(mCameraHome);
        mCamera->setOrientation(mCameraHomeOrientation);
    }
    mTape.EndFrame(mInputHandler, mCamera, steps);
    return true;
}

bool TestbedApplication::StartSession(std::string* reason)
{
    const int32_t width = mWindow ? static_cast<int32_t>(mWindow->getWidth()) : 0;
    const int32_t height = mWindow ? static_cast<int32_t>(mWindow->getHeight()) : 0;
    if (!mTape.Start("MoofallDemo", SceneFingerprint(), width, height, mScene->GetSettingsChannel(), reason))
        return false;
    if (mTape.IsReplaying() && mFrameListener)
        mFrameListener->SetUserInputIgnored(true);
    // The recording holds the panel's changes; played back, the panel only shows them.
    if (mTape.IsReplaying() && mSettingsPanel)
        mSettingsPanel->SetWatchOnly(true);
    return true;
}

void TestbedApplication::FinishSession()
{
    mTape.Finish(Frame::HashTerminalPositions(mScene->GetWorld().bodies));
}

uint64_t TestbedApplication::SceneFingerprint() const
{
    const std::vector<Body*>& bodies = mScene->GetWorld().bodies;
    const uint64_t count = bodies.size();
    uint64_t hash = Frame::Fnv1a(&count, sizeof count);
    for (const Body* body : bodies)
    {
        const uint64_t terminals = body->terminals.size();
        hash = Frame::Fnv1a(&terminals, sizeof terminals, hash);
    }
    const uint64_t positions = Frame::HashTerminalPositions(bodies);
    return Frame::Fnv1a(&positions, sizeof positions, hash);
}

void TestbedApplication::ChangeShadowTechnique()
{
    mShadowIndex = (mShadowIndex + 1) % kShadowTechniqueCount;
    std::printf("Current: %s\n", kShadowTechniqueNames[mShadowIndex]);
    mSceneMgr->setShadowTechnique(kShadowTechniques[mShadowIndex]);
    if (kShadowTechniques[mShadowIndex] == Ogre::SHADOWTYPE_NONE)
        return;
    // A point light cannot cast texture shadows into one texture; the spotlight's cone covers
    // the board, and it stays a spotlight when shadows are switched off again.
    mMainLight->setType(Ogre::Light::LT_SPOTLIGHT);
    mMainLight->setDirection(kSpotTarget - kMainLightPosition);
    mMainLight->setSpotlightRange(Ogre::Degree(80), Ogre::Degree(90), 1.0f);
}

bool TestbedApplication::ProcessFrame()
{
    mScene->Render();
    if (mGui.system)
        PulseGuiSystem(mGui, mRoot->getTimer());
    return true;
}

bool TestbedApplication::SwitchToProgram(const std::string& path)
{
    return Platform::StartProgramOrSayWhy(path);
}

}  // namespace Testbed
