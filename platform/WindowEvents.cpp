/*
 * Notices a closed window in two ways that set one flag: a close request found on the X queue, and
 * the renderer's own notification. Watch registers a watcher with the renderer and in a shared
 * list, which PumpMessages polls. Release undoes both, and Watch calls it first, so a watcher is
 * listed at most once.
 */
#include "WindowEvents.h"

#include <OgreRenderWindow.h>

#include <algorithm>
#include <vector>

// After the renderer's headers: Xlib's macros (None, Bool, Status) would break them.
#include <X11/Xlib.h>

namespace Platform
{
namespace
{
std::vector<WindowWatcher*>& Watchers()
{
    static std::vector<WindowWatcher*> watchers;
    return watchers;
}
} // namespace

void PumpMessages()
{
    // Polled first, before the renderer's pump can take the close requests off the queue.
    for (WindowWatcher* watcher : Watchers())
        watcher->Poll();
    OgreBites::WindowEventUtilities::messagePump();
}

WindowWatcher::~WindowWatcher()
{
    Release();
}

void WindowWatcher::Watch(Ogre::RenderWindow* window)
{
    Release();
    mWindow = window;
    mClosed = false;
    OgreBites::WindowEventUtilities::_addRenderWindow(window);
    OgreBites::WindowEventUtilities::addWindowEventListener(window, this);

    Display* display = nullptr;
    XID xWindow = 0;
    window->getCustomAttribute("XDISPLAY", &display);
    window->getCustomAttribute("WINDOW", &xWindow);
    if (display && xWindow)
    {
        Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
        // This replaces the window's whole protocol list, so the close request is the only one
        // advertised.
        XSetWMProtocols(display, xWindow, &deleteAtom, 1);
        XFlush(display);
        mDisplay = display;
        mXWindow = xWindow;
        mDeleteAtom = deleteAtom;
    }
    Watchers().push_back(this);
}

void WindowWatcher::Release()
{
    auto& watchers = Watchers();
    watchers.erase(std::remove(watchers.begin(), watchers.end(), this), watchers.end());
    mDisplay = nullptr;
    mXWindow = 0;
    // A repeated Release ends here, so the renderer is not asked to remove the window twice.
    if (!mWindow)
        return;
    OgreBites::WindowEventUtilities::removeWindowEventListener(mWindow, this);
    OgreBites::WindowEventUtilities::_removeRenderWindow(mWindow);
    mWindow = nullptr;
}

void WindowWatcher::Poll()
{
    if (!mDisplay || mClosed)
        return;
    Display* display = static_cast<Display*>(mDisplay);
    // Other client messages belong to the renderer's own pump: they go back on the queue.
    std::vector<XEvent> others;
    XEvent event;
    while (XCheckTypedWindowEvent(display, mXWindow, ClientMessage, &event))
    {
        if (event.xclient.format == 32 && static_cast<unsigned long>(event.xclient.data.l[0]) == mDeleteAtom)
            mClosed = true;
        else
            others.push_back(event);
    }
    // Put back only after the loop, which would otherwise find the same event again and never end.
    for (XEvent& other : others)
        XPutBackEvent(display, &other);
}

bool WindowWatcher::IsClosed() const
{
    // The flag outlives Release: a closed window reads closed until the next Watch.
    return mClosed || (mWindow && mWindow->isClosed());
}

void WindowWatcher::windowClosed(Ogre::RenderWindow* /*rw*/)
{
    mClosed = true;
}

} // namespace Platform
