#include "OisInputReader.h"

#include "EventDispatcher.h"

#include <OgreRenderWindow.h>

#include <string>

namespace Platform
{

OisInputReader::OisInputReader(Ogre::RenderWindow* window, EventDispatcher* dispatcher)
    : mWindow(window), mDispatcher(dispatcher)
{
    size_t handle = 0;
    window->getCustomAttribute("WINDOW", &handle);

    OIS::ParamList params;
    params.insert({"WINDOW", std::to_string(handle)});
    // Grabbing would lock the whole display to this window; the GUI draws its own cursor, so the
    // system's one is hidden over the window only.
    params.insert({"x11_mouse_grab", "false"});
    params.insert({"x11_keyboard_grab", "false"});
    params.insert({"x11_mouse_hide", "true"});
    // Without this OIS switches key repeat off for the whole display and only restores it on a
    // clean exit; it filters repeats itself.
    params.insert({"XAutoRepeatOn", "true"});
    mInputManager = OIS::InputManager::createInputSystem(params);

    // Both devices always report events: the latches need every press, however short, and a key
    // click must be able to switch buffered modes back on. The buffered mouse mode only decides
    // whether mouse events reach the listeners; key events always do.
    mKeyboard = static_cast<OIS::Keyboard*>(mInputManager->createInputObject(OIS::OISKeyboard, true));
    mKeyboard->setTextTranslation(OIS::Keyboard::Ascii);
    mKeyboard->setEventCallback(this);
    mMouse = static_cast<OIS::Mouse*>(mInputManager->createInputObject(OIS::OISMouse, true));
    mMouse->setEventCallback(this);
}

OisInputReader::~OisInputReader()
{
    if (mInputManager)
    {
        mInputManager->destroyInputObject(mMouse);
        mInputManager->destroyInputObject(mKeyboard);
        OIS::InputManager::destroyInputSystem(mInputManager);
    }
}

void OisInputReader::Capture()
{
    // OIS clips the absolute pointer position to the size it was last told, and the window may
    // have been resized since the previous capture (the state's size fields are mutable for this).
    const OIS::MouseState& state = mMouse->getMouseState();
    state.width = static_cast<int>(mWindow->getWidth());
    state.height = static_cast<int>(mWindow->getHeight());
    if (mDispatcher)
        mDispatcher->SetWindowSize(state.width, state.height);
    BeginCapture();
    mKeyboard->capture();
    mMouse->capture();
}

void OisInputReader::SetBufferedInput(bool /*keys*/, bool mouse)
{
    // No dispatcher (an unbuffered reader): there are no listeners to switch.
    if (mDispatcher)
        mDispatcher->SetMouseEventsEnabled(mouse);
}

bool OisInputReader::keyPressed(const OIS::KeyEvent& arg)
{
    KeyChanged(arg.key, true);
    if (mDispatcher)
        mDispatcher->KeyChanged(arg.key, arg.text < 128 ? static_cast<char>(arg.text) : 0, true);
    return true;
}

bool OisInputReader::keyReleased(const OIS::KeyEvent& arg)
{
    KeyChanged(arg.key, false);
    if (mDispatcher)
        mDispatcher->KeyChanged(arg.key, arg.text < 128 ? static_cast<char>(arg.text) : 0, false);
    return true;
}

bool OisInputReader::mouseMoved(const OIS::MouseEvent& arg)
{
    if (mDispatcher)
        mDispatcher->MouseMoved(arg.state.X.abs, arg.state.Y.abs, arg.state.X.rel, arg.state.Y.rel);
    return true;
}

bool OisInputReader::mousePressed(const OIS::MouseEvent& /*arg*/, OIS::MouseButtonID id)
{
    MouseButtonChanged(static_cast<int>(id), true);
    if (mDispatcher)
        mDispatcher->MouseButtonChanged(static_cast<int>(id), true);
    return true;
}

bool OisInputReader::mouseReleased(const OIS::MouseEvent& /*arg*/, OIS::MouseButtonID id)
{
    MouseButtonChanged(static_cast<int>(id), false);
    if (mDispatcher)
        mDispatcher->MouseButtonChanged(static_cast<int>(id), false);
    return true;
}

} // namespace Platform
