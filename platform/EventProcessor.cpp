#include "EventProcessor.h"

#include "OisInputReader.h"

#include <OgreRoot.h>

namespace Platform
{

EventProcessor::EventProcessor() = default;

EventProcessor::~EventProcessor()
{
    StopProcessingEvents();
}

void EventProcessor::Initialise(Ogre::RenderWindow* window)
{
    // The old devices close before the new ones open: the X server lets only one client at a
    // time select a window's mouse-button events.
    mReader.reset();
    mReader = std::make_unique<OisInputReader>(window, &mDispatcher);
    mReader->SetBufferedInput(true, true);
}

void EventProcessor::StartProcessingEvents(bool registerListener)
{
    if (registerListener && !mRegistered && Ogre::Root::getSingletonPtr())
    {
        Ogre::Root::getSingleton().addFrameListener(this);
        mRegistered = true;
    }
}

void EventProcessor::StopProcessingEvents()
{
    if (mRegistered && Ogre::Root::getSingletonPtr())
        Ogre::Root::getSingleton().removeFrameListener(this);
    mRegistered = false;
}

InputReader* EventProcessor::GetInputReader() { return mReader.get(); }

bool EventProcessor::frameStarted(const Ogre::FrameEvent& /*evt*/)
{
    if (mReader)
        mReader->Capture();
    return true;
}

std::unique_ptr<InputReader> CreateInputReader(Ogre::RenderWindow* window)
{
    auto reader = std::make_unique<OisInputReader>(window, nullptr);
    reader->SetBufferedInput(false, false);
    return reader;
}
} // namespace Platform
