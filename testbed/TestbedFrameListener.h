#pragma once
// The testbed's frame listener: F2 and F3 hand over to a sibling program when it can be started
// (else a line says why and the testbed runs on); otherwise the base listener's frame start
// (Escape and F10 end, Print Screen writes a screenshot).

#include "frame/input/MouseQueryFrameListener.h"

namespace Testbed
{

class TestbedApplication;

class TestbedFrameListener : public MouseQueryFrameListener
{
public:
    static constexpr int kKeyF2 = 60;
    static constexpr int kKeyF3 = 61;

    TestbedFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, Ogre::SceneManager* sceneManager,
                         CEGUI::OgreRenderer* guiRenderer, TestbedApplication* application);

    // Reads F2 and F3 from the bound input handler, which was refreshed earlier in this pass.
    bool frameStarted(const Ogre::FrameEvent& evt) override;

private:
    TestbedApplication* mApplication;
};

}  // namespace Testbed
