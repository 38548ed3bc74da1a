#include "testbed/TestbedApplication.h"

#include "testbed/TestbedFrameListener.h"
#include "testbed/TestbedScene.h"
#include "testbed/engine/Body.h"

#include "ProcessLauncher.h"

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

bool TestbedApplication::Tick()
{
    if (!mTape.BeginFrame(mInputHandler, mCamera, mSettings))
        return false;
    // A replay takes the recorded steps, whatever this frame would have decided.
    const int32_t steps = mTape.Steps(mScene->StepsDue());
    mScene->Update(steps);
    if (mInputHandler.mKeyPressed[kKeyV])
        ChangeShadowTechnique();
    mTape.EndFrame(mInputHandler, mCamera, steps);
    return true;
}

std::string TestbedApplication::ApplySetting(const Frame::SettingChange& change)
{
    switch (change.setting)
    {
    case Frame::Setting::Paused:
        mScene->SetPaused(change.value != 0.0);
        return "";
    case Frame::Setting::SingleStep:
        mScene->RequestSingleStep();
        return "";
    default:
        return std::string(Frame::SettingName(change.setting)) + " cannot be changed in this program";
    }
}

bool TestbedApplication::StartSession(std::string* reason)
{
    const int32_t width = mWindow ? static_cast<int32_t>(mWindow->getWidth()) : 0;
    const int32_t height = mWindow ? static_cast<int32_t>(mWindow->getHeight()) : 0;
    if (!mTape.Start("MoofallDemo", SceneFingerprint(), width, height, mSettings, reason))
        return false;
    if (mTape.IsReplaying() && mFrameListener)
        mFrameListener->SetUserInputIgnored(true);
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
