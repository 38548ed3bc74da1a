#pragma once
// The demo's frame listener: drives the fly camera at frame start.

#include "frame/input/MouseQueryFrameListener.h"

class DemoBase;
class InputHandler;

class DemoFrameListener : public MouseQueryFrameListener
{
public:
    // Binds inputHandler to this listener's input reader.
    DemoFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, Ogre::SceneManager* sceneManager,
                      CEGUI::OgreRenderer* guiRenderer, DemoBase* demo, InputHandler* inputHandler);

    // Flies the camera when the scene enabled it; never ends rendering.
    bool frameStarted(const Ogre::FrameEvent& evt) override;

private:
    DemoBase* mDemo;
};
