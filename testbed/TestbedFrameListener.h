#pragma once
// The testbed's frame listener: F2 and F3 hand over to a sibling program; otherwise the base
// listener's frame start (Escape and F10 end, Print Screen writes a screenshot). It records the
// mouse position for the input handler.

#include "demo/input/MouseQueryFrameListener.h"

class InputHandler;

namespace Testbed
{

class TestbedApplication;

class TestbedFrameListener : public MouseQueryFrameListener
{
public:
    static constexpr int kKeyF2 = 60;
    static constexpr int kKeyF3 = 61;

    TestbedFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, Ogre::SceneManager* sceneManager,
                         CEGUI::OgreRenderer* guiRenderer, TestbedApplication* application,
                         InputHandler* inputHandler);
    ~TestbedFrameListener() override;

    bool frameStarted(const Ogre::FrameEvent& evt) override;
    void mouseMoved(const Platform::MouseEvent& e) override;

private:
    TestbedApplication* mApplication;
    InputHandler* mInputHandler;
};

}  // namespace Testbed
