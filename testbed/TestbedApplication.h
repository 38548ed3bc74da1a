#pragma once
// The testbed program: the example frame with the GUI cursor, the pachinko scene, the shadow
// cycle and the switch to the sibling programs.

#include "frame/ExampleApplication.h"

#include "frame/LiveSettings.h"
#include "frame/ProgramStartup.h"
#include "frame/SessionTape.h"
#include "frame/input/InputHandler.h"

#include <OgreCommon.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <memory>
#include <string>

namespace Ogre
{
class Light;
}
namespace Frame
{
class SettingsPanel;
}

namespace Testbed
{

class TestbedScene;

class TestbedApplication : public ExampleApplication
{
public:
    static constexpr int kShadowTechniqueCount = 3;
    static const char* const kShadowTechniqueNames[kShadowTechniqueCount];
    static const Ogre::ShadowTechnique kShadowTechniques[kShadowTechniqueCount];
    static constexpr const char* kDemoProgram = "./GhoulfallDemo";
    static constexpr const char* kStrollProgram = "./StrollDemo";
    static constexpr int kKeyV = 47;
    static constexpr int kKeyTab = 15;
    static constexpr int kKeyC = 46;

    TestbedApplication();
    ~TestbedApplication() override;

    void CreateFrameListener() override;
    void CreateScene() override;
    // Creates everything, then the settings panel, and keeps the camera's place for C.
    bool Setup() override;

    // False when the scene could not be built (its body file was refused); the program then
    // ends with a failure code instead of running an empty board.
    bool IsSceneReady() const { return mSceneReady; }

    // Input (or the replay's), the settings panel, the scene's steps and keys, then V, Tab and C.
    bool Tick() override;
    // Every mesh body drawn, the GUI's time advanced.
    bool ProcessFrame() override;

    // Next of "None", "Texture Shadows (Additive)", "Texture Shadows (Modulative)"; a texture
    // technique turns the main light into a spotlight on the board.
    void ChangeShadowTechnique();
    // Starts another program and does not wait for it. Returns whether it started; when it did
    // not, a line has said why.
    bool SwitchToProgram(const std::string& path);

    InputHandler& GetInputHandler() { return mInputHandler; }
    // The session being recorded or replayed (neither without --record or --replay).
    Frame::SessionTape& GetSessionTape() { return mTape; }
    // Once Setup has run: a recording writes its header, a replay checks that these bodies and
    // this window are the ones it was recorded with and shuts out the user's input. False with
    // the reason when the replay does not fit.
    bool StartSession(std::string* reason);
    // When the loop has ended: ends the recording and prints the state hash (with --record or
    // --replay only).
    void FinishSession();
    // What the simulation starts from: the bodies and every terminal's first position, as one
    // hash a recording is tied to.
    uint64_t SceneFingerprint() const;
    TestbedScene& GetScene() { return *mScene; }
    int GetShadowIndex() const { return mShadowIndex; }

private:
    GuiSystem mGui;
    std::unique_ptr<Frame::SettingsPanel> mSettingsPanel;
    std::unique_ptr<TestbedScene> mScene;
    InputHandler mInputHandler;
    Ogre::Light* mMainLight = nullptr;
    int mShadowIndex = 0;
    bool mSceneReady = false;
    Frame::SessionTape mTape;
    Ogre::Vector3 mCameraHome = Ogre::Vector3::ZERO;
    Ogre::Quaternion mCameraHomeOrientation = Ogre::Quaternion::IDENTITY;
};

}  // namespace Testbed
