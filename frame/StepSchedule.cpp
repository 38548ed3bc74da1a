/*
 * Turns the settings into a step count for each frame drawn. Apply checks a change before it
 * writes a field, and TakeFrame reads those fields and counts down the wait between stepping
 * frames. TakeFrame uses up state, so a second call in the same frame would shift the rhythm.
 */
#include "frame/StepSchedule.h"

#include <cmath>
#include <cstdio>

namespace Frame
{

namespace
{
std::string Format(const char* format, double value, int low, int high)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value, low, high);
    return text;
}

// A whole number in low..high, or the reason it is not; `what` names the setting.
std::string CheckWholeNumber(const char* what, double value, int low, int high)
{
    // Infinity equals its own floor, so the finite test is what turns it away.
    if (!std::isfinite(value) || value != std::floor(value))
        return std::string(what) + " takes a whole number";
    // Passing this range is what lets Apply cast the value to int without overflow.
    if (value < low || value > high)
        return Format((std::string(what) + " %g is outside %d..%d").c_str(), value, low, high);
    return "";
}
}  // namespace

int StepSchedule::TakeFrame()
{
    if (mPaused)
    {
        // The request is cleared as it is read, so it gives one step, whatever mStepsPerFrame
        // says.
        const bool step = mSingleStepDue;
        mSingleStepDue = false;
        return step ? 1 : 0;
    }
    // The first running frame after a change steps at once; the next k - 1 wait.
    if (mFramesWaited > 0)
    {
        --mFramesWaited;
        return 0;
    }
    // Holds the frames still to wait: with slow motion 3 and 2 steps per frame, successive frames
    // return 2, 0, 0, 2.
    mFramesWaited = mSlowMotion - 1;
    return mStepsPerFrame;
}

bool StepSchedule::Holds(Setting setting)
{
    return setting == Setting::StepsPerFrame || setting == Setting::SlowMotion || setting == Setting::Paused ||
           setting == Setting::SingleStep;
}

std::string StepSchedule::Apply(const SettingChange& change)
{
    if (!Holds(change.setting))
        return std::string("the step schedule does not hold ") + SettingName(change.setting);
    if (change.body != SettingChange::kEveryBody)
        return std::string(SettingName(change.setting)) + " holds for every body alike";
    switch (change.setting)
    {
    case Setting::StepsPerFrame:
    {
        std::string refusal = CheckWholeNumber("steps per frame", change.value, 1, kMaxStepsPerFrame);
        if (!refusal.empty())
            return refusal;
        mStepsPerFrame = static_cast<int>(change.value);
        mFramesWaited = 0;
        return "";
    }
    case Setting::SlowMotion:
    {
        std::string refusal = CheckWholeNumber("slow motion", change.value, 1, kMaxSlowMotion);
        if (!refusal.empty())
            return refusal;
        mSlowMotion = static_cast<int>(change.value);
        mFramesWaited = 0;
        return "";
    }
    case Setting::Paused:
        if (change.value != 0.0 && change.value != 1.0)
            return "paused is 0 or 1";
        mPaused = change.value == 1.0;
        // An accepted pause change, even pausing again, drops a step not yet taken. Clearing the
        // wait lets the first frame after resuming step at once.
        mSingleStepDue = false;
        mFramesWaited = 0;
        return "";
    case Setting::SingleStep:
        if (!mPaused)
            return "a single step is taken only while paused";
        // This is a flag and not a count: two requests before the next frame still give one step.
        mSingleStepDue = true;
        return "";
    default:
        return "";
    }
}

double StepSchedule::Value(Setting setting) const
{
    switch (setting)
    {
    case Setting::StepsPerFrame:
        return mStepsPerFrame;
    case Setting::SlowMotion:
        return mSlowMotion;
    case Setting::Paused:
        return mPaused ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

}  // namespace Frame
