#pragma once
// The window message pump, and noticing that the user closed the window.

#include <Bites/OgreWindowEventUtilities.h>

namespace Platform
{

// Handles every pending window-system message of every watched window.
void PumpMessages();

// Watches one render window from Watch on and remembers whether it was closed.
class WindowWatcher : private OgreBites::WindowEventListener
{
public:
    WindowWatcher() = default;
    ~WindowWatcher() override;
    WindowWatcher(const WindowWatcher&) = delete;
    WindowWatcher& operator=(const WindowWatcher&) = delete;

    void Watch(Ogre::RenderWindow* window);
    // Stops watching; must be called before the window is destroyed.
    void Release();
    bool IsClosed() const;

private:
    void windowClosed(Ogre::RenderWindow* rw) override;

    Ogre::RenderWindow* mWindow = nullptr;
    bool mClosed = false;
};

} // namespace Platform
