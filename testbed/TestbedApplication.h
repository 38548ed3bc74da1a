#pragma once
// The testbed program: the example frame with the GUI cursor, the pachinko scene, the shadow
// cycle and the switch to the sibling programs.

#include "frame/ExampleApplication.h"

#include "frame/ProgramStartup.h"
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

    // Input, the settings panel, the scene's steps and keys, then V, Tab and C.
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
    Ogre::Vector3 mCameraHome = Ogre::Vector3::ZERO;
    Ogre::Quaternion mCameraHomeOrientation = Ogre::Quaternion::IDENTITY;
};

}  // namespace Testbed
