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

    // The keyboard always reports events, so that a key click can switch buffered modes back on.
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
    const OIS::MouseState& state = mMouse->getMouseState();
    state.width = static_cast<int>(mWindow->getWidth());
    state.height = static_cast<int>(mWindow->getHeight());
    if (mDispatcher)
        mDispatcher->SetWindowSize(state.width, state.height);
    mKeyWentDown.fill(false);
    mButtonWentDown.fill(false);
    mKeyboard->capture();
    mMouse->capture();
}

bool OisInputReader::IsKeyDown(int keyCode) const
{
    if (keyCode <= 0 || keyCode > 255)
        return false;
    return mKeyWentDown[keyCode] || mKeyboard->isKeyDown(static_cast<OIS::KeyCode>(keyCode));
}

bool OisInputReader::GetMouseButton(int button) const
{
    if (button < 0 || button > 2)
        return false;
    return mButtonWentDown[button] || mMouse->getMouseState().buttonDown(static_cast<OIS::MouseButtonID>(button));
}

void OisInputReader::SetBufferedInput(bool /*keys*/, bool mouse)
{
    mMouse->setBuffered(mouse);
    if (mDispatcher)
        mDispatcher->SetMouseEventsEnabled(mouse);
}

bool OisInputReader::keyPressed(const OIS::KeyEvent& arg)
{
    if (arg.key > 0 && arg.key < 256)
        mKeyWentDown[arg.key] = true;
    if (mDispatcher)
        mDispatcher->KeyChanged(arg.key, arg.text < 128 ? static_cast<char>(arg.text) : 0, true);
    return true;
}

bool OisInputReader::keyReleased(const OIS::KeyEvent& arg)
{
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
    if (id >= 0 && id < 3)
        mButtonWentDown[id] = true;
    if (mDispatcher)
        mDispatcher->MouseButtonChanged(static_cast<int>(id), true);
    return true;
}

bool OisInputReader::mouseReleased(const OIS::MouseEvent& /*arg*/, OIS::MouseButtonID id)
{
    if (mDispatcher)
        mDispatcher->MouseButtonChanged(static_cast<int>(id), false);
    return true;
}

} // namespace Platform
