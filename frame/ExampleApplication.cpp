/*
 * Brings up the renderer in a fixed order, runs frames and takes everything down again. Go leaves
 * the loop to OGRE; a program with its own loop calls Setup, then Tick and RenderOneFrame for each
 * turn. The virtual steps hand their results on through the protected members, so a replacement
 * must leave set what later steps use. FrameCost collects timings across the frames, and
 * RenderOneFrame logs them when they are due.
 */
#include "frame/ExampleApplication.h"

#include "frame/FramePhaseTimer.h"
#include "frame/input/ExampleFrameListener.h"

#include "MonotonicClock.h"

#include <Bites/OgreBitesConfigDialog.h>
#include <Ogre.h>
#include <OgreOverlaySystem.h>

#include <stdexcept>

ExampleApplication::ExampleApplication() = default;

ExampleApplication::~ExampleApplication()
{
    // Every member may be missing: Setup can have stopped early, or never run.
    if (mFrameListener)
    {
        if (mRoot)
            mRoot->removeFrameListener(mFrameListener);
        // Unregistered before it is deleted, or the root would keep a dangling pointer to it.
        delete mFrameListener;
        mFrameListener = nullptr;
    }
    mWindowWatcher.Release();
    // The overlay system must go before the root, and out of the scene manager's listeners first.
    if (mRendererRoot.overlaySystem)
    {
        if (mSceneMgr)
            mSceneMgr->removeRenderQueueListener(mRendererRoot.overlaySystem);
        delete mRendererRoot.overlaySystem;
    }
    // The log manager outlives the root, which still writes to the log while shutting down.
    // Deleting null does nothing, so neither line needs a test.
    delete mRoot;
    delete mRendererRoot.logManager;
}

void ExampleApplication::Go()
{
    if (!Setup())
        return;
    mRoot->startRendering();
    // Reached only after a successful Setup; the destructor does not call DestroyScene.
    DestroyScene();
}

bool ExampleApplication::Setup()
{
    mRendererRoot = CreateRendererRoot();
    // The same object under a second name: the destructor deletes it through mRoot only.
    mRoot = mRendererRoot.root;

    SetupResources();
    if (!Configure())
        return false;

    // Order matters from here: the camera comes from the scene manager, the viewport needs both
    // the camera and the window that Configure opened, and the mipmap default must be set before
    // textures are loaded.
    ChooseSceneManager();
    CreateCamera();
    CreateViewports();
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    CreateResourceListener();
    LoadResources();
    CreateScene();
    CreateFrameListener();
    // A replaced CreateFrameListener may leave the pointer null.
    if (mFrameListener)
        mFrameListener->SetFrameCost(&mFrameCost);
    // Loading is not a frame: the first window opens with the loop.
    mFrameCost.Start(Platform::MonotonicNanoseconds());
    return true;
}

bool ExampleApplication::Configure()
{
    // Without one the dialog would offer nothing to choose, and closing it would end the
    // program without a word. Ended like any other start-up failure: the message on standard
    // error and a non-zero exit code.
    if (mRoot->getAvailableRenderers().empty())
        throw std::runtime_error("No render system was found: \"plugins.cfg\" in the working directory loads "
                                 "none (it needs a line Plugin=RenderSystem_GL and the PluginFolder that holds "
                                 "it); see Ogre.log for the plugins it tried");
    // The dialog opens only when no saved configuration could be restored.
    if (!mRoot->restoreConfig() && !mRoot->showConfigDialog(OgreBites::getNativeConfigDialog()))
        return false;
    mWindow = mRoot->initialise(true, "OGRE Render Window");
    mWindowWatcher.Watch(mWindow);
    return true;
}

void ExampleApplication::ChooseSceneManager()
{
    mSceneMgr = mRoot->createSceneManager(Ogre::ST_GENERIC, "ExampleSMInstance");
    // Overlays are drawn through this listener; the destructor removes it before deleting the
    // overlay system.
    mSceneMgr->addRenderQueueListener(mRendererRoot.overlaySystem);
}

void ExampleApplication::CreateCamera()
{
    mCamera = mSceneMgr->createCamera("PlayerCam");
    mCamera->setPosition(Ogre::Vector3(0, 0, 500));
    mCamera->lookAt(Ogre::Vector3(0, 0, -300));
    mCamera->setNearClipDistance(5);
}

void ExampleApplication::CreateFrameListener()
{
    mFrameListener = new ExampleFrameListener(mWindow, mCamera, false, false);
    mRoot->addFrameListener(mFrameListener);
}

void ExampleApplication::DestroyScene() {}

void ExampleApplication::CreateViewports()
{
    Ogre::Viewport* viewport = mWindow->addViewport(mCamera);
    viewport->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 1));
    // Both sides are converted before dividing: 800 by 600 gives 1.33, where integer division
    // would give 1.
    mCamera->setAspectRatio(Ogre::Real(viewport->getActualWidth()) / Ogre::Real(viewport->getActualHeight()));
}

void ExampleApplication::SetupResources()
{
    AddResourceLocations("resources.cfg");
}

void ExampleApplication::CreateResourceListener() {}

void ExampleApplication::LoadResources()
{
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}

bool ExampleApplication::Tick()
{
    return true;
}

bool ExampleApplication::ProcessFrame()
{
    return true;
}

bool ExampleApplication::RenderOneFrame()
{
    // Leaving here or after ProcessFrame skips EndFrame, so an abandoned turn is not counted as a
    // frame.
    if (!mRoot->_fireFrameStarted())
        return false;
    if (!ProcessFrame())
        return false;
    {
        // The braces destroy the timer before EndFrame runs, so it does not span the closing of
        // the frame or the logging.
        FramePhaseTimer rendering(&mFrameCost, FramePhase::Rendering);
        mRoot->_updateAllRenderTargets();
    }
    mFrameCost.EndFrame(Platform::MonotonicNanoseconds());
    if (mFrameCost.TakeLogDue())
    {
        char line[192];
        FormatFrameCostLogLine(mFrameCost.Figures(), line, sizeof line);
        Ogre::LogManager::getSingleton().logMessage(line);
    }
    return mRoot->_fireFrameEnded();
}
