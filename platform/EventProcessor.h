#pragma once
// Captures the input devices at the start of every frame and dispatches their buffered events.

#include "EventDispatcher.h"

#include <OgreFrameListener.h>

#include <memory>

namespace Ogre
{
class RenderWindow;
}

namespace Platform
{
class InputReader;
class OisInputReader;

class EventProcessor : public Ogre::FrameListener
{
public:
    EventProcessor();
    ~EventProcessor() override;
    EventProcessor(const EventProcessor&) = delete;
    EventProcessor& operator=(const EventProcessor&) = delete;

    // Opens the window's keyboard and mouse with buffered events for both.
    void Initialise(Ogre::RenderWindow* window);
    // With registerListener, joins the root's frame listeners so that every frame start captures.
    void StartProcessingEvents(bool registerListener = true);
    void StopProcessingEvents();

    void AddMouseListener(MouseListener* listener) { mDispatcher.AddMouseListener(listener); }
    void AddMouseMotionListener(MouseMotionListener* listener) { mDispatcher.AddMouseMotionListener(listener); }
    void AddKeyListener(KeyListener* listener) { mDispatcher.AddKeyListener(listener); }
    void RemoveMouseListener(MouseListener* listener) { mDispatcher.RemoveMouseListener(listener); }
    void RemoveMouseMotionListener(MouseMotionListener* listener) { mDispatcher.RemoveMouseMotionListener(listener); }
    void RemoveKeyListener(KeyListener* listener) { mDispatcher.RemoveKeyListener(listener); }

    InputReader* GetInputReader();

    bool frameStarted(const Ogre::FrameEvent& evt) override;

private:
    EventDispatcher mDispatcher;
    std::unique_ptr<OisInputReader> mReader;
    bool mRegistered = false;
};

// An unbuffered reader of the window's keyboard and mouse, for listeners that only poll.
std::unique_ptr<InputReader> CreateInputReader(Ogre::RenderWindow* window);
} // namespace Platform
