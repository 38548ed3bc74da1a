#pragma once
// Mouse buttons and the GUI cursor: the cursor follows the mouse and hides while the right or
// middle button is held; dragging with the middle button rotates the camera.

#include "frame/input/ExampleFrameListener.h"

namespace CEGUI
{
class OgreRenderer;
}
namespace Ogre
{
class SceneManager;
}
class InputHandler;

class MouseQueryFrameListener : public ExampleFrameListener,
                                public Platform::MouseListener,
                                public Platform::MouseMotionListener
{
public:
    // guiRenderer may be null (no GUI cursor); sceneManager is not used.
    MouseQueryFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, Ogre::SceneManager* sceneManager,
                            CEGUI::OgreRenderer* guiRenderer);
    ~MouseQueryFrameListener() override;

    void mouseClicked(const Platform::MouseEvent& e) override;
    void mouseEntered(const Platform::MouseEvent& e) override;
    void mouseExited(const Platform::MouseEvent& e) override;
    void mousePressed(const Platform::MouseEvent& e) override;
    void mouseReleased(const Platform::MouseEvent& e) override;

    // Places the GUI cursor at the pointer and records the position for the bound handler.
    void mouseMoved(const Platform::MouseEvent& e) override;
    void mouseDragged(const Platform::MouseEvent& e) override;

    // Makes the handler poll this listener's input reader and receive the mouse position. The
    // binding is undone when this listener goes or binds another handler, so no handler polls a
    // dead reader.
    void BindInputHandler(InputHandler* inputHandler);

    bool IsLeftDown() const { return mLeftDown; }
    bool IsRightDown() const { return mRightDown; }
    bool IsMiddleDown() const { return mMiddleDown; }

protected:
    // Null until BindInputHandler; a derived listener reads its keys here.
    InputHandler* mInputHandler = nullptr;

private:
    void UnbindInputHandler();

    // Follow the dispatched presses and releases only; nothing else may set them.
    bool mLeftDown = false;
    bool mRightDown = false;
    bool mMiddleDown = false;
    CEGUI::OgreRenderer* mGUIRenderer;
};
