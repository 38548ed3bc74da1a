#pragma once
// The window message pump, and noticing that the user closed the window.

#include <Bites/OgreWindowEventUtilities.h>

namespace Platform
{

// Handles every pending window-system message of every watched window.
void PumpMessages();

// Watches one render window from Watch on and remembers whether it was closed: by the window
// manager's close request, or by the window being destroyed under the program.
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

    // Takes the window manager's close request off the queue; PumpMessages calls it.
    void Poll();

private:
    void windowClosed(Ogre::RenderWindow* rw) override;

    Ogre::RenderWindow* mWindow = nullptr;
    bool mClosed = false;
    // The renderer's window advertises a wrong atom for the close request, so a window manager
    // would kill the connection instead of asking: the watcher advertises and handles the real
    // one itself.
    void* mDisplay = nullptr;
    unsigned long mXWindow = 0;
    unsigned long mDeleteAtom = 0;
};

} // namespace Platform
