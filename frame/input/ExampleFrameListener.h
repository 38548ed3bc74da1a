#pragma once
// The base frame listener: owns the input devices, keeps the frame-rate display up to date and
// lets m and k switch buffered mouse and key input.

#include "InputListeners.h"

#include <OgreFrameListener.h>
#include <OgreVector.h>

#include <memory>

namespace Ogre
{
class Camera;
class Overlay;
class RenderWindow;
}
class FrameCost;
namespace Platform
{
class EventProcessor;
class InputReader;
}

class ExampleFrameListener : public Ogre::FrameListener, public Platform::KeyListener
{
public:
    // With either mode buffered the input comes from an event processor that captures at every
    // frame start; otherwise from a reader this listener captures itself.
    ExampleFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, bool bufferedKeys,
                         bool bufferedMouse);

    bool frameStarted(const Ogre::FrameEvent& evt) override;
    bool frameEnded(const Ogre::FrameEvent& evt) override;
    ~ExampleFrameListener() override;
    // False ends rendering: Escape or F10 held. Print Screen writes a screenshot under the first
    // free name of the working folder, at most one per half second.
    virtual bool processUnbufferedKeyInput(const Ogre::FrameEvent& evt);

    void keyClicked(const Platform::KeyEvent& e) override;
    void keyPressed(const Platform::KeyEvent& e) override;
    void keyReleased(const Platform::KeyEvent& e) override;

    Platform::InputReader* GetInputReader() const { return mInputReader; }
    Ogre::Overlay* GetStatsOverlay() const { return mStatsOverlay; }
    // The figures shown under the frame rate in "demoStats/FrameCost"; null shows none.
    void SetFrameCost(const FrameCost* cost) { mFrameCost = cost; }
    // While set (a replay plays), the user's keys and mouse move nothing: no quit key, no
    // screenshot key, no switch of input modes, no camera turn. Closing the window still ends.
    void SetUserInputIgnored(bool ignored) { mUserInputIgnored = ignored; }
    bool IsUserInputIgnored() const { return mUserInputIgnored; }
    bool IsMouseBuffered() const { return mBufferedMouse; }
    bool AreKeysBuffered() const { return mBufferedKeys; }

protected:
    // Writes the frame rate into "demoStats/CurrFps" and, when new figures were published, the
    // frame's cost into "demoStats/FrameCost"; a missing element is not an error.
    void updateStats();

    Ogre::Overlay* mStatsOverlay = nullptr;
    std::unique_ptr<Platform::EventProcessor> mEventProcessor;
    std::unique_ptr<Platform::InputReader> mOwnReader;  // only without an event processor
    Platform::InputReader* mInputReader = nullptr;
    Ogre::Camera* mCamera;
    Ogre::RenderWindow* mWindow;
    bool mBufferedKeys;
    bool mBufferedMouse;
    bool mInputSwitching;
    bool mUserInputIgnored = false;
    float mRotateSpeed = 36.0f;
    float mMoveSpeed = 100.0f;
    float mMoveScale = 0.0f;
    float mRotScale = 0.0f;
    float mTimeUntilNextToggle = 0.0f;
    Ogre::Radian mRotX{0.0f};
    Ogre::Radian mRotY{0.0f};
    Ogre::Vector3 mTranslateVector = Ogre::Vector3::ZERO;
    const FrameCost* mFrameCost = nullptr;
    long mFrameCostShown = 0;  // the publication the display shows
};
