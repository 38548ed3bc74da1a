#include "WindowEvents.h"

#include <OgreRenderWindow.h>

namespace Platform
{

void PumpMessages()
{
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
}

void WindowWatcher::Release()
{
    if (!mWindow)
        return;
    OgreBites::WindowEventUtilities::removeWindowEventListener(mWindow, this);
    OgreBites::WindowEventUtilities::_removeRenderWindow(mWindow);
    mWindow = nullptr;
}

bool WindowWatcher::IsClosed() const
{
    return mClosed || (mWindow && mWindow->isClosed());
}

void WindowWatcher::windowClosed(Ogre::RenderWindow* /*rw*/)
{
    mClosed = true;
}

} // namespace Platform
