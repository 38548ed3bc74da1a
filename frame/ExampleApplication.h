#pragma once
// The frame both programs share: renderer root and logs, resource locations, window, scene
// manager, camera and viewport, then the scene and the frame listener, each step a virtual
// operation a program may replace; and one turn of the main loop, Tick then RenderOneFrame.

#include "frame/FrameCost.h"
#include "frame/ProgramStartup.h"
#include "WindowEvents.h"

namespace Ogre
{
class Camera;
class RenderWindow;
class Root;
class SceneManager;
}
class ExampleFrameListener;

class ExampleApplication
{
public:
    ExampleApplication();
    virtual ~ExampleApplication();
    ExampleApplication(const ExampleApplication&) = delete;
    ExampleApplication& operator=(const ExampleApplication&) = delete;

    // Setup, the renderer's own rendering loop, then DestroyScene.
    virtual void Go();
    // Creates everything up to the frame listener; false when no configuration could be set up.
    virtual bool Setup();
    // Restores "ogre.cfg" or asks the user, then opens the window; false when the user cancelled.
    // Throws std::runtime_error when "plugins.cfg" loaded no render system to choose.
    virtual bool Configure();
    virtual void ChooseSceneManager();
    virtual void CreateCamera();
    virtual void CreateFrameListener();
    virtual void CreateScene() = 0;
    virtual void DestroyScene();
    virtual void CreateViewports();
    virtual void SetupResources();
    virtual void CreateResourceListener();
    virtual void LoadResources();

    // Input and simulation of one loop turn, after the window messages; false ends the loop.
    virtual bool Tick();
    // The program's own drawing between frame start and rendering; false ends the loop.
    virtual bool ProcessFrame();
    // Frame started, ProcessFrame, all render targets, frame ended; false when any refused.
    // The frame's cost is closed before frame ended, so the statistics display shows the
    // figures of the window this frame closed; log.txt gets them once per ten seconds.
    bool RenderOneFrame();

    // Time spent per frame in physics, mesh bodies and rendering; measuring starts when Setup
    // has finished.
    FrameCost& GetFrameCost() { return mFrameCost; }

    // True once the user closed the render window.
    bool IsWindowClosed() const { return mWindowWatcher.IsClosed(); }

protected:
    Ogre::Root* mRoot = nullptr;
    Ogre::Camera* mCamera = nullptr;
    Ogre::SceneManager* mSceneMgr = nullptr;
    ExampleFrameListener* mFrameListener = nullptr;
    Ogre::RenderWindow* mWindow = nullptr;
    FrameCost mFrameCost;

private:
    RendererRoot mRendererRoot;
    Platform::WindowWatcher mWindowWatcher;
};
