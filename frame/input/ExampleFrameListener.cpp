/*
 * Opens the input devices, polls them at the start of a frame and refreshes the overlay figures at
 * its end. The constructor chooses between an event processor and a plain reader; mInputReader
 * points at the reader of whichever was made, so later code need not know which. frameStarted
 * clears the movement fields, lets processUnbufferedKeyInput run, then applies the fields to the
 * camera. The base version fills in no movement, but an override can. Returning false from
 * frameStarted ends rendering.
 */
#include "frame/input/ExampleFrameListener.h"

#include "frame/FrameCost.h"
#include "frame/ScreenshotName.h"

#include "EventProcessor.h"
#include "InputReader.h"

#include <OgreCamera.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreRenderWindow.h>
#include <OgreStringConverter.h>


namespace
{
constexpr int kEscape = 0x01;
constexpr int kF10 = 0x44;
constexpr int kSysRq = 0xB7;
} // namespace

ExampleFrameListener::ExampleFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera,
                                           bool bufferedKeys, bool bufferedMouse)
    : mCamera(camera), mWindow(window), mBufferedKeys(bufferedKeys), mBufferedMouse(bufferedMouse),
      mInputSwitching(bufferedKeys || bufferedMouse)
{
    // Without an overlay manager, or without this overlay, mStatsOverlay stays null and nothing is
    // shown.
    if (Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr())
        mStatsOverlay = overlays->getByName("demoStatsOverlay");

    if (mInputSwitching)
    {
        mEventProcessor = std::make_unique<Platform::EventProcessor>();
        mEventProcessor->Initialise(window);
        mEventProcessor->StartProcessingEvents();
        mEventProcessor->AddKeyListener(this);
        mInputReader = mEventProcessor->GetInputReader();
    }
    else
    {
        mOwnReader = Platform::CreateInputReader(window);
        mInputReader = mOwnReader.get();
    }

    if (mStatsOverlay)
        mStatsOverlay->show();
}

ExampleFrameListener::~ExampleFrameListener()
{
    // The devices go before the window they were opened on.
    mEventProcessor.reset();
    mOwnReader.reset();
}

bool ExampleFrameListener::frameStarted(const Ogre::FrameEvent& evt)
{
    if (mWindow->isClosed())
        return false;
    // The event processor does its own capture, so only the listener's own reader is captured
    // here.
    if (!mEventProcessor && mInputReader)
        mInputReader->Capture();

    if (!mBufferedKeys || !mBufferedMouse)
    {
        // Counts down the screenshot pause and stops once below zero. After a shot sets 0.5, two
        // frames of 0.25 s bring it to 0 and the key works again.
        if (mTimeUntilNextToggle >= 0.0f)
            mTimeUntilNextToggle -= evt.timeSinceLastFrame;
        // A frame of zero length would scale all movement to nothing, so fixed steps stand in.
        // Otherwise speed times time applies: at 0.02 s a move is 100 * 0.02 = 2 units and a turn
        // 36 * 0.02 = 0.72.
        if (evt.timeSinceLastFrame == 0.0f)
        {
            mMoveScale = 1.0f;
            mRotScale = 0.1f;
        }
        else
        {
            mMoveScale = mMoveSpeed * evt.timeSinceLastFrame;
            mRotScale = mRotateSpeed * evt.timeSinceLastFrame;
        }
        // Cleared each time, or the last frame's movement would be applied again.
        mRotX = 0.0f;
        mRotY = 0.0f;
        mTranslateVector = Ogre::Vector3::ZERO;
    }
    // While user input is ignored the call is skipped altogether, overrides included, so the
    // movement stays zero and the quit keys have no effect.
    if (!mBufferedKeys && !mUserInputIgnored && !processUnbufferedKeyInput(evt))
        return false;
    if ((!mBufferedKeys || !mBufferedMouse) && mCamera)
    {
        mCamera->yaw(mRotX);
        mCamera->pitch(mRotY);
        mCamera->moveRelative(mTranslateVector);
    }
    return true;
}

bool ExampleFrameListener::frameEnded(const Ogre::FrameEvent& /*evt*/)
{
    updateStats();
    return true;
}

bool ExampleFrameListener::processUnbufferedKeyInput(const Ogre::FrameEvent& /*evt*/)
{
    if (!mInputReader)
        return true;
    if (mInputReader->IsKeyDown(kEscape) || mInputReader->IsKeyDown(kF10))
        return false;
    // A held key would otherwise write a file on every frame.
    if (mInputReader->IsKeyDown(kSysRq) && mTimeUntilNextToggle <= 0.0f)
    {
        mWindow->writeContentsToFile(FreeScreenshotName());
        mTimeUntilNextToggle = 0.5f;
    }
    return true;
}

void ExampleFrameListener::updateStats()
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!overlays)
        return;
    try
    {
        Ogre::OverlayElement* fps = overlays->getOverlayElement("demoStats/CurrFps");
        fps->setCaption("FPS: " + Ogre::StringConverter::toString(mWindow->getStatistics().lastFPS));
    }
    catch (...)
    {
        // The display is optional decoration: a missing element must never stop the frame.
    }
    // The figures change once a second; only then is the caption rebuilt.
    if (!mFrameCost || mFrameCost->Published() == mFrameCostShown)
        return;
    // Noted before the caption is written, so a missing element is not tried again until the next
    // publication.
    mFrameCostShown = mFrameCost->Published();
    try
    {
        if (!overlays->hasOverlayElement("demoStats/FrameCost"))
            return;
        char caption[128];
        FormatFrameCostCaption(mFrameCost->Figures(), caption, sizeof caption);
        overlays->getOverlayElement("demoStats/FrameCost")->setCaption(caption);
    }
    catch (...)
    {
    }
}

void ExampleFrameListener::keyClicked(const Platform::KeyEvent& e)
{
    if (mUserInputIgnored)
        return;
    if (e.keyChar == 'm')
        mBufferedMouse = !mBufferedMouse;
    else if (e.keyChar == 'k')
        mBufferedKeys = !mBufferedKeys;
    else
        return;
    // Both modes are handed over together, whichever one changed. The choice of event processor or
    // own reader made in the constructor stays.
    if (mInputReader)
        mInputReader->SetBufferedInput(mBufferedKeys, mBufferedMouse);
}

void ExampleFrameListener::keyPressed(const Platform::KeyEvent& /*e*/) {}
void ExampleFrameListener::keyReleased(const Platform::KeyEvent& /*e*/) {}
