#include "testbed/TestbedFrameListener.h"

#include "demo/input/InputHandler.h"
#include "testbed/TestbedApplication.h"

namespace Testbed
{

TestbedFrameListener::TestbedFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera,
                                           Ogre::SceneManager* sceneManager, CEGUI::OgreRenderer* guiRenderer,
                                           TestbedApplication* application, InputHandler* inputHandler)
    : MouseQueryFrameListener(window, camera, sceneManager, guiRenderer), mApplication(application),
      mInputHandler(inputHandler)
{
}

TestbedFrameListener::~TestbedFrameListener()
{
    // The handler outlives this listener and must not poll a reader that is about to go.
    if (mInputHandler && mInputHandler->mFrameListener == this)
    {
        mInputHandler->mInputReader = nullptr;
        mInputHandler->mFrameListener = nullptr;
    }
}

bool TestbedFrameListener::frameStarted(const Ogre::FrameEvent& evt)
{
    if (mInputHandler->mKeyPressed[kKeyF2])
    {
        mApplication->SwitchToProgram(TestbedApplication::kDemoProgram);
        return false;
    }
    if (mInputHandler->mKeyPressed[kKeyF3])
    {
        mApplication->SwitchToProgram(TestbedApplication::kStrollProgram);
        return false;
    }
    return MouseQueryFrameListener::frameStarted(evt);
}

void TestbedFrameListener::mouseMoved(const Platform::MouseEvent& e)
{
    MouseQueryFrameListener::mouseMoved(e);
    mInputHandler->mMousePosition = Ogre::Vector2(e.x, e.y);
}

}  // namespace Testbed
