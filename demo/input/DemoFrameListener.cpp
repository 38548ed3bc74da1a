/*
 * Passes the time since the last frame to the demo's fly movement at each frame start, after the
 * constructor has bound the input handler to the base listener's reader.
 */
#include "input/DemoFrameListener.h"

#include "DemoBase.h"

DemoFrameListener::DemoFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera,
                                     Ogre::SceneManager* sceneManager, CEGUI::OgreRenderer* guiRenderer,
                                     DemoBase* demo, InputHandler* inputHandler)
    : MouseQueryFrameListener(window, camera, sceneManager, guiRenderer), mDemo(demo)
{
    BindInputHandler(inputHandler);
}

bool DemoFrameListener::frameStarted(const Ogre::FrameEvent& evt)
{
    mDemo->UpdateFlyMovement(static_cast<double>(evt.timeSinceLastFrame));
    // Ogre leaves its rendering loop when a listener returns false.
    return true;
}
