#pragma once
// The demo frame: engine root, window, camera, scene manager, GUI cursor, input state, physics
// world and mesh bodies. Drives start-up, one loop turn at a time, and teardown.

#include "DemoSettings.h"
#include "frame/ExampleApplication.h"
#include "frame/LiveSettings.h"
#include "frame/ProgramStartup.h"
#include "frame/SessionTape.h"
#include "frame/StepSchedule.h"
#include "input/FlyMovement.h"
#include "frame/input/InputHandler.h"

#include "World.h"

#include <OgreQuaternion.h>
#include <OgreSceneManager.h>
#include <OgreVector.h>

#include <memory>
#include <string>
#include <vector>

namespace Physics
{
class EnvironmentForce;
}
class ControlsPanel;
class MeshBody;
namespace Frame
{
class SettingsPanel;
struct SettingsSource;
}

class DemoBase : public ExampleApplication
{
public:
    static const char* const mShadowTechDescriptions[3];
    static const Ogre::ShadowTechnique mShadowTech[3];

    DemoBase();
    ~DemoBase() override;

    // Creates everything up to the frame listener and the settings panel, and keeps the camera's
    // place for the key that puts it back; false when the user cancelled configuration.
    bool Setup() override;
    // One turn: refresh the input (or take the replay's), the settings panel, act on the keys,
    // then take the steps the schedule gives this frame (a replay: the recorded steps); false
    // ends the loop.
    bool Tick() override;
    // One world step, then every mesh body marks itself for a redraw.
    virtual void Update();
    // Draws every mesh body and advances the GUI's time; false ends the loop.
    bool ProcessFrame() override;
    bool Configure() override;
    void CreateFrameListener() override;
    void CreateScene() override;
    void ChooseSceneManager() override;

    // Starts another program and does not wait for it. Returns whether it started; when it did
    // not, a line has said why.
    bool SwitchToProgram(const std::string& path);
    // Creates, loads and registers one mesh body; orientation and scale do not matter. The name
    // and the position are kept for the drop key.
    MeshBody* CreateMeshBody(const std::string& name, const std::string& mbFile, Ogre::Vector3 position,
                             Ogre::Quaternion orientation, Ogre::Vector3 scale, bool overrideFracturingEnabled);
    // Takes a mesh body loaded elsewhere (a model the user added) into the world and the drop
    // key's list, as CreateMeshBody does with the bodies it loads.
    void AddLoadedMeshBody(std::unique_ptr<MeshBody> meshBody, const std::string& name, Ogre::Vector3 position);
    // The force acts from the next step on, after every force added before it.
    void AddEnvironmentForce(Physics::EnvironmentForce* force);
    Ogre::SceneManager* GetSceneManager() { return mSceneMgr; }
    Ogre::Camera* GetCamera() { return mCamera; }
    InputHandler* GetInputHandler() { return &mInputHandler; }
    Physics::World& GetWorld() { return mWorld; }
    const std::vector<MeshBody*>& GetMeshBodies() const { return mMeshBodies; }
    // Stores mode and hands it to every mesh body, including those created later.
    void SetMeshBodyRenderingMode(int mode);
    int GetRenderingMode() const { return mRenderingMode; }
    // Next of None, Texture Shadows, Stencil Shadows; prints the "Current: " line.
    void ChangeShadowTechnique();
    int GetShadowTechIndex() const { return mShadowTechIndex; }
    // Shadow texture count and size and the shadow distance; the technique itself is V's.
    void ConfigureShadows();
    // Builds the scene file from resource group "General".
    void LoadSceneFile(const std::string& fileName);

    void EnableFlyMovement() { mFlyMovementEnabled = true; }
    // Moves the camera by the held fly keys, when the scene enabled flying.
    void UpdateFlyMovement(double seconds);

    bool IsPaused() const { return mSchedule.IsPaused(); }
    // Pauses or resumes through the settings channel, as Space does.
    void SetPaused(bool paused);

    // Every live change of a setting goes through here; a recording listens to it.
    Frame::SettingsChannel& GetSettingsChannel() { return mChannel; }
    const DemoSettings& GetSettings() const { return mSettings; }
    // Shows a line on screen for a few seconds (the weapon's cut summary); nothing without the
    // settings panel's overlay.
    void ShowMessage(const std::string& text);
    // Puts the camera back where it was when the scene had been built.
    void ResetCamera();

    // The session being recorded or replayed (neither without --record or --replay).
    Frame::SessionTape& GetSessionTape() { return mTape; }
    // Once Setup has run: a recording writes its header, a replay checks that this scene and
    // window are the ones it was recorded in and shuts out the user's input. False with the
    // reason when the replay does not fit.
    bool StartSession(std::string* reason);
    // When the loop has ended: ends the recording and prints the state hash (with --record or
    // --replay only).
    void FinishSession();
    // What the simulation starts from: the scene file's text, the bodies and every terminal's
    // first position, as one hash a recording is tied to.
    uint64_t SceneFingerprint() const;

    // Rebuilds every mesh body whole, at rest, where the scene first placed it, and prints one
    // line per creature with its terminals' height range before and after, then a count line.
    void DropAllAgain();

protected:
    // Acts on the keys pressed since the last refresh; false when a quit key was pressed.
    bool HandleKeys();
    // Applies a change for the channel and prints one line saying what was set or why not.
    std::string ApplySetting(const Frame::SettingChange& change);
    // Sends a change of a setting that holds for every body; its refusal is printed. A change a
    // key made says so, for a recording.
    void SendSetting(Frame::Setting setting, double value, bool fromInput = false);
    // What the settings panel shows of the world.
    Frame::SettingsSource MakeSettingsSource();
    // Writes the window's contents to the first "screenshot_N.png" of the working folder that does
    // not exist yet.
    void WriteScreenshot();

    InputHandler mInputHandler;
    GuiSystem mGui;
    // The controls panel H shows and hides; none until a program makes one.
    std::unique_ptr<ControlsPanel> mControlsPanel;
    // The settings panel Tab shows and hides, and the on-screen messages; none before Setup.
    std::unique_ptr<Frame::SettingsPanel> mSettingsPanel;

private:
    int mShadowTechIndex = 0;
    FlyMovement mFlyMovement;
    bool mFlyMovementEnabled = false;
    Physics::World mWorld;
    int mRenderingMode = 0;
    std::vector<MeshBody*> mMeshBodies;
    // Name and scene position of each mesh body, in creation order, for the drop key.
    struct Placement
    {
        std::string name;
        Ogre::Vector3 position;
    };
    std::vector<Placement> mPlacements;
    uint64_t mSceneFileHash = 0;
    Frame::SessionTape mTape;
    Frame::StepSchedule mSchedule;
    DemoSettings mSettings{mWorld, mSchedule};
    Frame::SettingsChannel mChannel;
    // Where the scene placed the camera, for the key that puts it back.
    Ogre::Vector3 mCameraHome = Ogre::Vector3::ZERO;
    Ogre::Quaternion mCameraHomeOrientation = Ogre::Quaternion::IDENTITY;
};
