#include "testbed/TestbedFrameListener.h"

#include "frame/input/InputHandler.h"
#include "testbed/TestbedApplication.h"

namespace Testbed
{

TestbedFrameListener::TestbedFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera,
                                           Ogre::SceneManager* sceneManager, CEGUI::OgreRenderer* guiRenderer,
                                           TestbedApplication* application)
    : MouseQueryFrameListener(window, camera, sceneManager, guiRenderer), mApplication(application)
{
}

bool TestbedFrameListener::frameStarted(const Ogre::FrameEvent& evt)
{
    // The testbed hands over only to a program that really started; otherwise it runs on. A
    // replay plays the recorded keys but starts no other program.
    if (IsUserInputIgnored())
        return MouseQueryFrameListener::frameStarted(evt);
    if (mInputHandler && mInputHandler->mKeyPressed[kKeyF2] &&
        mApplication->SwitchToProgram(TestbedApplication::kDemoProgram))
        return false;
    if (mInputHandler && mInputHandler->mKeyPressed[kKeyF3] &&
        mApplication->SwitchToProgram(TestbedApplication::kStrollProgram))
        return false;
    return MouseQueryFrameListener::frameStarted(evt);
}

}  // namespace Testbed
