#pragma once
// Keyboard and mouse of one render window, read through OIS.

#include "LatchingInputReader.h"

#include <OIS.h>

namespace Ogre
{
class RenderWindow;
}

namespace Platform
{
class EventDispatcher;

class OisInputReader : public LatchingInputReader, private OIS::KeyListener, private OIS::MouseListener
{
public:
    // Opens keyboard and mouse on the window without grabbing them, so that other programs keep
    // working; dispatcher (may be null) receives buffered events.
    OisInputReader(Ogre::RenderWindow* window, EventDispatcher* dispatcher);
    ~OisInputReader() override;
    OisInputReader(const OisInputReader&) = delete;
    OisInputReader& operator=(const OisInputReader&) = delete;

    void Capture() override;
    void SetBufferedInput(bool keys, bool mouse) override;

private:
    bool keyPressed(const OIS::KeyEvent& arg) override;
    bool keyReleased(const OIS::KeyEvent& arg) override;
    bool mouseMoved(const OIS::MouseEvent& arg) override;
    bool mousePressed(const OIS::MouseEvent& arg, OIS::MouseButtonID id) override;
    bool mouseReleased(const OIS::MouseEvent& arg, OIS::MouseButtonID id) override;

    Ogre::RenderWindow* mWindow;
    EventDispatcher* mDispatcher;
    OIS::InputManager* mInputManager = nullptr;
    OIS::Keyboard* mKeyboard = nullptr;
    OIS::Mouse* mMouse = nullptr;
};

} // namespace Platform
