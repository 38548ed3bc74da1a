#pragma once
// The demo frame: engine root, window, camera, scene manager, GUI cursor, input state, physics
// world and mesh bodies. Drives start-up, one loop turn at a time, and teardown.

#include "frame/ExampleApplication.h"
#include "frame/ProgramStartup.h"
#include "input/FlyMovement.h"
#include "input/InputHandler.h"

#include "World.h"

#include <OgreQuaternion.h>
#include <OgreSceneManager.h>
#include <OgreVector.h>

#include <string>
#include <vector>

namespace Physics
{
class EnvironmentForce;
}
class MeshBody;

class DemoBase : public ExampleApplication
{
public:
    static const char* const mShadowTechDescriptions[3];
    static const Ogre::ShadowTechnique mShadowTech[3];

    DemoBase();
    ~DemoBase() override;

    // Creates everything up to the frame listener; false when the user cancelled configuration.
    bool Setup() override;
    // One turn of input handling and simulation; false ends the program loop.
    bool Tick() override;
    // One world step, then every mesh body marks itself for a redraw.
    virtual void Update();
    // Draws every mesh body and advances the GUI's time; false ends the loop.
    bool ProcessFrame() override;
    bool Configure() override;
    void CreateFrameListener() override;
    void CreateScene() override;
    void ChooseSceneManager() override;

    // Starts another program and does not wait for it; a failure to start is ignored.
    void SwitchToProgram(const std::string& path);
    // Creates, loads and registers one mesh body; name, orientation and scale do not matter.
    MeshBody* CreateMeshBody(const std::string& name, const std::string& mbFile, Ogre::Vector3 position,
                             Ogre::Quaternion orientation, Ogre::Vector3 scale, bool overrideFracturingEnabled);
    // The force acts from the next step on, after every force added before it.
    void AddEnvironmentForce(Physics::EnvironmentForce* force);
    Ogre::SceneManager* GetSceneManager() { return mSceneMgr; }
    Ogre::Camera* GetCamera() { return mCamera; }
    InputHandler* GetInputHandler() { return &mInputHandler; }
    // Stores mode and hands it to every mesh body, including those created later.
    void SetMeshBodyRenderingMode(int mode);
    // Next of None, Texture Shadows, Stencil Shadows; prints the "Current: " line.
    void ChangeShadowTechnique();
    // Shadow texture count and size and the shadow distance; the technique itself is V's.
    void ConfigureShadows();
    // Builds the scene file from resource group "General".
    void LoadSceneFile(const std::string& fileName);

    InputHandler mInputHandler;
    int mShadowTechIndex = 0;
    FlyMovement mFlyMovement;
    bool mFlyMovementEnabled = false;
    Physics::World mWorld;
    int mRenderingMode = 0;
    std::vector<MeshBody*> mMeshBodies;
    bool mPaused = false;

protected:
    GuiSystem mGui;
};
