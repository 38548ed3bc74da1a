#pragma once
// When the physics steps: how many steps a frame takes, how many frames pass between two
// stepping frames (slow motion), pause and the single step. Both programs ask it once per
// frame drawn; it holds a few integers, so the same changes in the same frames always give the
// same steps.

#include "frame/LiveSettings.h"

#include <string>

namespace Frame
{

class StepSchedule
{
public:
    static constexpr int kMaxStepsPerFrame = 20;
    static constexpr int kMaxSlowMotion = 60;

    // The number of steps the frame now being drawn takes: StepsPerFrame on every SlowMotion-th
    // running frame (the first running frame after a change of either steps), none while
    // paused, and one for a single step asked for while paused.
    int TakeFrame();

    // Applies a change of StepsPerFrame, SlowMotion, Paused or SingleStep and returns "", or
    // returns why it was refused and changes nothing. These settings hold for the whole
    // world: a change aimed at one body is refused, as is any other setting.
    std::string Apply(const SettingChange& change);
    // Whether the setting is one of the four the schedule holds.
    static bool Holds(Setting setting);

    int StepsPerFrame() const { return mStepsPerFrame; }
    int SlowMotion() const { return mSlowMotion; }
    bool IsPaused() const { return mPaused; }
    // The current value of one of the four settings, as a change would carry it.
    double Value(Setting setting) const;

private:
    int mStepsPerFrame = 1;
    int mSlowMotion = 1;
    int mFramesWaited = 0;  // running frames since the last stepping frame
    bool mPaused = false;
    bool mSingleStepDue = false;
};

}  // namespace Frame
