/*
 * Passes mouse events on to the bound InputHandler, the CEGUI cursor and the camera. Press and
 * release events keep the button flags, and the middle flag decides whether a drag turns the
 * camera. Listener and handler point at each other while bound, so binding and unbinding must
 * change both sides together.
 */
#include "frame/input/MouseQueryFrameListener.h"

#include "EventProcessor.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <OgreCamera.h>

#include "frame/input/GuiCursor.h"
#include "frame/input/InputHandler.h"

MouseQueryFrameListener::MouseQueryFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera,
                                                 Ogre::SceneManager* /*sceneManager*/,
                                                 CEGUI::OgreRenderer* guiRenderer)
    : ExampleFrameListener(window, camera, false, true), mGUIRenderer(guiRenderer)
{
    // Doubles the base speed from 36 to 72, so a relX of 0.25 yaws the camera by 18 degrees.
    mRotateSpeed *= 2.0f;
    // No null check is needed: the base was given buffered mouse input, which makes it create the
    // event processor.
    mEventProcessor->AddMouseListener(this);
    mEventProcessor->AddMouseMotionListener(this);
}

MouseQueryFrameListener::~MouseQueryFrameListener()
{
    // This body runs before the base destructor destroys the reader, so the handler loses its
    // pointer while the reader is still alive.
    UnbindInputHandler();
    if (mEventProcessor)
    {
        mEventProcessor->RemoveMouseListener(this);
        mEventProcessor->RemoveMouseMotionListener(this);
    }
}

void MouseQueryFrameListener::mouseClicked(const Platform::MouseEvent& /*e*/) {}
void MouseQueryFrameListener::mouseEntered(const Platform::MouseEvent& /*e*/) {}
void MouseQueryFrameListener::mouseExited(const Platform::MouseEvent& /*e*/) {}

void MouseQueryFrameListener::mousePressed(const Platform::MouseEvent& e)
{
    // Only one branch runs per event; if the mask holds several buttons, left wins over right and
    // right over middle.
    if (e.buttonMask & Platform::kLeftButtonMask)
    {
        mLeftDown = true;
    }
    else if (e.buttonMask & Platform::kRightButtonMask)
    {
        mRightDown = true;
        SetGuiCursorVisible(false);
    }
    else if (e.buttonMask & Platform::kMiddleButtonMask)
    {
        mMiddleDown = true;
        SetGuiCursorVisible(false);
    }
}

void MouseQueryFrameListener::mouseReleased(const Platform::MouseEvent& e)
{
    if (e.buttonMask & Platform::kLeftButtonMask)
    {
        mLeftDown = false;
    }
    else if (e.buttonMask & Platform::kRightButtonMask)
    {
        mRightDown = false;
        SetGuiCursorVisible(true);
    }
    else if (e.buttonMask & Platform::kMiddleButtonMask)
    {
        mMiddleDown = false;
        SetGuiCursorVisible(true);
    }
}

void MouseQueryFrameListener::BindInputHandler(InputHandler* inputHandler)
{
    // Releases the handler bound before, which would otherwise keep pointing at this listener's
    // reader. The new handler must not be null.
    UnbindInputHandler();
    mInputHandler = inputHandler;
    mInputHandler->mInputReader = mInputReader;
    mInputHandler->mFrameListener = this;
}

void MouseQueryFrameListener::UnbindInputHandler()
{
    // A handler another listener has bound since is that listener's to clear.
    if (mInputHandler && mInputHandler->mFrameListener == this)
    {
        mInputHandler->mInputReader = nullptr;
        mInputHandler->mFrameListener = nullptr;
    }
    mInputHandler = nullptr;
}

void MouseQueryFrameListener::mouseMoved(const Platform::MouseEvent& e)
{
    // Ignored input freezes the position the mouse tools read, while the drawn cursor below still
    // follows the pointer.
    if (mInputHandler && !IsUserInputIgnored())
        mInputHandler->mMousePosition = Ogre::Vector2(e.x, e.y);
    if (!mGUIRenderer || !CEGUI::System::getSingletonPtr())
        return;
    // The cursor is placed at the absolute position rather than moved by the relative motion:
    // the device's first relative report is measured from an arbitrary origin, and placing keeps
    // the drawn cursor exactly over the pointer from then on.
    const CEGUI::Sizef& size = mGUIRenderer->getDisplaySize();
    // Event positions are fractions of the window: 0.5 on a display 800 wide gives 400.
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(e.x * size.d_width,
                                                                            e.y * size.d_height);
}

void MouseQueryFrameListener::mouseDragged(const Platform::MouseEvent& e)
{
    // Handled as a move first, so position and cursor keep up during a drag.
    mouseMoved(e);
    if (mMiddleDown && mCamera && !IsUserInputIgnored())
    {
        mCamera->yaw(Ogre::Degree(-e.relX * mRotateSpeed));
        mCamera->pitch(Ogre::Degree(-e.relY * mRotateSpeed));
    }
}
