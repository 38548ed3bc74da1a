#include "input/DemoFrameListener.h"

#include "DemoBase.h"
#include "input/InputHandler.h"

DemoFrameListener::DemoFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera,
                                     Ogre::SceneManager* sceneManager, CEGUI::OgreRenderer* guiRenderer,
                                     DemoBase* demo, InputHandler* inputHandler)
    : MouseQueryFrameListener(window, camera, sceneManager, guiRenderer), mDemo(demo), mInputHandler(inputHandler)
{
    mInputHandler->mInputReader = mInputReader;
    mInputHandler->mFrameListener = this;
}

DemoFrameListener::~DemoFrameListener()
{
    // The handler outlives this listener and must not poll a reader that is about to go.
    if (mInputHandler && mInputHandler->mFrameListener == this)
    {
        mInputHandler->mInputReader = nullptr;
        mInputHandler->mFrameListener = nullptr;
    }
}

bool DemoFrameListener::frameStarted(const Ogre::FrameEvent& evt)
{
    if (mDemo->mFlyMovementEnabled)
        mDemo->mFlyMovement.Update(static_cast<double>(evt.timeSinceLastFrame));
    return true;
}

void DemoFrameListener::mouseMoved(const Platform::MouseEvent& e)
{
    MouseQueryFrameListener::mouseMoved(e);
    mInputHandler->mMousePosition = Ogre::Vector2(e.x, e.y);
}
