#pragma once
// The testbed's pachinko scene, built in code: twenty-five soft cows from one body file fall
// through a hexagonal field of pegs under gravity; the mouse pushes them and drags terminals.

#include "frame/AddOptions.h"
#include "frame/ControlsPanel.h"
#include "frame/LiveSettings.h"
#include "frame/StepSchedule.h"
#include "testbed/TestbedSettings.h"
#include "testbed/engine/World.h"
#include "testbed/forces/TestbedForces.h"
#include "testbed/meshbody/MeshBody.h"

#include <memory>
#include <vector>

namespace Ogre
{
class Camera;
class SceneManager;
}
class FrameCost;
class InputHandler;

namespace Testbed
{

class TestbedScene
{
public:
    static constexpr int kMeshBodyCapacity = 25;
    static constexpr const char* kBodyFile = "cow_old.mb";

    // Key codes read by the scene.
    static constexpr int kKeyQ = 16;
    static constexpr int kKeyP = 25;
    static constexpr int kKeyF = 33;
    static constexpr int kKeyH = 35;
    static constexpr int kKeySpace = 57;

    TestbedScene();
    ~TestbedScene();
    TestbedScene(const TestbedScene&) = delete;
    TestbedScene& operator=(const TestbedScene&) = delete;

    // Models to fall in the cows' place (see AddedBodies.h); set before Initialize.
    void SetAddedModels(const AddedModels& models) { mAddedModels = models; }

    // Loads the bodies, sets up the pegs and the mouse tools and shows the controls panel. False
    // when the body file could not be used (its loader has said why); nothing is simulated then.
    bool Initialize(Ogre::SceneManager* sceneManager, Ogre::Camera* camera, InputHandler* inputHandler);

    // Once per loop pass, before rendering: the steps the schedule gives this pass (Q asks for
    // one while paused), the pause, rendering-mode and panel keys, the drag tool, and every body
    // marked for a redraw. Pause and single step go through the settings channel.
    void Update() { Update(TakeFrame()); }
    // The same with the given number of steps (a replay's recorded number).
    void Update(int steps);
    // The steps this pass takes by itself: Q asks for one while paused, then the schedule says.
    int TakeFrame();

    // Draws every mesh body in the current rendering mode.
    void Render();

    // Where the step and the mesh bodies' time goes; null measures nothing.
    void SetFrameCost(FrameCost* cost) { mFrameCost = cost; }

    bool IsPaused() const { return mSchedule.IsPaused(); }
    // Every live change of a setting goes through here; a recording listens to it.
    Frame::SettingsChannel& GetSettingsChannel() { return mChannel; }
    const TestbedSettings& GetSettings() const { return mSettings; }
    int GetRenderingMode() const { return mRenderingMode; }
    int GetMeshBodyCount() const { return mMeshBodyCount; }
    const MeshBody& GetMeshBody(int index) const { return mMeshBodies[index]; }
    World& GetWorld() { return mWorld; }

    // Every control of the program, as the controls panel lists them.
    static const std::vector<Control>& Controls();

private:
    void SetRenderingMode(int mode);
    // Applies a change for the channel and prints one line saying what was set or why not.
    std::string ApplySetting(const Frame::SettingChange& change);
    // A change a key made says so, for a recording.
    void SendSetting(Frame::Setting setting, double value, bool fromInput = false);

    Ogre::SceneManager* mSceneMgr = nullptr;
    Ogre::Camera* mCamera = nullptr;
    InputHandler* mInput = nullptr;
    FrameCost* mFrameCost = nullptr;
    World mWorld;
    DragForce mDrag;
    PachinkoPegs mPegs;
    PushRay mPush;
    std::unique_ptr<GravityForce> mGravity;
    // The controls panel H shows and hides; none without the overlay.
    std::unique_ptr<ControlsPanel> mControlsPanel;
    AddedModels mAddedModels;
    Frame::StepSchedule mSchedule;
    TestbedSettings mSettings{mWorld, mSchedule};
    Frame::SettingsChannel mChannel;
    int mRenderingMode = 0;
    MeshBody mMeshBodies[kMeshBodyCapacity];
    int mMeshBodyCount = 0;
};

}  // namespace Testbed
