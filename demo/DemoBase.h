#pragma once
// The demo frame: engine root, window, camera, scene manager, GUI cursor, input state, physics
// world and mesh bodies. Drives start-up, one loop turn at a time, and teardown.

#include "frame/ProgramStartup.h"
#include "input/FlyMovement.h"
#include "input/InputHandler.h"

#include "World.h"

#include <OgreQuaternion.h>
#include <OgreSceneManager.h>
#include <OgreVector.h>

#include <string>
#include <vector>

#include "WindowEvents.h"

namespace CEGUI
{
class OgreRenderer;
class System;
class ResourceProvider;
class ImageCodec;
}
namespace Ogre
{
class Camera;
class LogManager;
class OverlaySystem;
class RenderWindow;
class Root;
}
namespace Physics
{
class EnvironmentForce;
}
class DemoFrameListener;
class MeshBody;

class DemoBase
{
public:
    static const char* const mShadowTechDescriptions[3];
    static const Ogre::ShadowTechnique mShadowTech[3];

    DemoBase();
    virtual ~DemoBase();
    DemoBase(const DemoBase&) = delete;
    DemoBase& operator=(const DemoBase&) = delete;

    // Creates everything up to the frame listener; false when the user cancelled configuration.
    virtual bool Setup();
    // One turn of input handling and simulation; false ends the program loop.
    virtual bool Tick();
    // One world step, then every mesh body marks itself for a redraw.
    virtual void Update();
    // Work between frame start and rendering; false ends the loop.
    virtual bool ProcessFrame();
    virtual bool Configure();
    virtual void CreateFrameListener();
    virtual void CreateScene();
    virtual void DestroyScene();
    virtual void ChooseSceneManager();
    virtual void CreateCamera();
    virtual void CreateViewports();
    virtual void SetupResources();
    virtual void CreateResourceListener();
    virtual void LoadResources();

    // Frame started, ProcessFrame, all render targets, frame ended; false when any refused.
    bool RenderOneFrame();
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
    // True once the user closed the render window.
    bool IsWindowClosed() const;

    CEGUI::OgreRenderer* mGUIRenderer = nullptr;
    CEGUI::System* mGUISystem = nullptr;
    Ogre::Root* mRoot = nullptr;
    Ogre::Camera* mCamera = nullptr;
    Ogre::SceneManager* mSceneMgr = nullptr;
    DemoFrameListener* mFrameListener = nullptr;
    Ogre::RenderWindow* mWindow = nullptr;
    InputHandler mInputHandler;
    int mShadowTechIndex = 0;
    FlyMovement mFlyMovement;
    bool mFlyMovementEnabled = false;
    Physics::World mWorld;
    int mRenderingMode = 0;
    std::vector<MeshBody*> mMeshBodies;
    bool mPaused = false;

protected:
    // Pieces the renderer and the GUI library need here that the old versions kept inside.
    Ogre::LogManager* mLogManager = nullptr;
    Ogre::OverlaySystem* mOverlaySystem = nullptr;
    GuiSystem mGui;
    Platform::WindowWatcher mWindowWatcher;
};
