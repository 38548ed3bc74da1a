#pragma once
// The frame of a program built in code: renderer root and logs, resource locations, window,
// scene manager, camera and viewport, then the scene and the frame listener, each step a virtual
// operation a program may replace.

#include "demo/frame/ProgramStartup.h"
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

    // True once the user closed the render window.
    bool IsWindowClosed() const { return mWindowWatcher.IsClosed(); }

protected:
    Ogre::Root* mRoot = nullptr;
    Ogre::Camera* mCamera = nullptr;
    Ogre::SceneManager* mSceneMgr = nullptr;
    ExampleFrameListener* mFrameListener = nullptr;
    Ogre::RenderWindow* mWindow = nullptr;

private:
    RendererRoot mRendererRoot;
    Platform::WindowWatcher mWindowWatcher;
};
