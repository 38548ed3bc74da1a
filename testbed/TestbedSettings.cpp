/*
 * Routes a live setting to the part that holds it and reports the outcome as text, where an empty
 * string means applied. Apply asks the step schedule first, then handles gravity and filter width
 * itself, and answers the remaining settings with a reason for refusing; Value reads back along
 * the same route. Values and body numbers are checked before anything is written.
 */
#include "testbed/TestbedSettings.h"

#include "testbed/engine/Body.h"
#include "testbed/engine/World.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace Testbed
{

namespace
{
// A downward pull per step beyond this flings the cows through the pegs in one step.
constexpr double kStrongestGravity = 2.0;

// Why no cow can take `value` as its filter width, or "" when every cow can.
std::string CheckFilterWidth(double value)
{
    // Tested first so that the message fits: NaN differs from its own floor and would otherwise be
    // reported as not being a whole number.
    if (!std::isfinite(value))
        return "the value is not a number";
    if (value != std::floor(value))
        return "the width takes a whole number";
    // With the limit at 11, a value of 12 yields "width 12 is outside 1..11".
    if (value < 1 || value > kMaxFilterWidth)
    {
        char text[64];
        std::snprintf(text, sizeof text, "width %g is outside 1..%d", value, kMaxFilterWidth);
        return text;
    }
    return "";
}
}  // namespace

std::string TestbedSettings::SetFilterWidth(const Frame::SettingChange& change)
{
    // The value is checked, and the body named, before any cow is rebuilt, so a refusal leaves
    // every cow as it was.
    const std::string refusal = CheckFilterWidth(change.value);
    if (!refusal.empty())
        return refusal;
    std::vector<Body*>& bodies = mWorld.bodies;
    // A half-open range: every body by default, while a change naming body 3 narrows it to first =
    // 3, last = 4.
    size_t first = 0, last = bodies.size();
    if (change.body != Frame::SettingChange::kEveryBody)
    {
        // In a scene of 25 bodies the valid numbers are 0 to 24, so 25 is refused.
        if (change.body < 0 || static_cast<size_t>(change.body) >= bodies.size())
        {
            char text[96];
            std::snprintf(text, sizeof text, "there is no body %d (the scene has %zu)", change.body, bodies.size());
            return text;
        }
        first = static_cast<size_t>(change.body);
        last = first + 1;
    }
    // The cast is exact, since the value is known to be whole and within the same range that
    // Body::SetFilterWidth enforces by throwing.
    for (size_t b = first; b < last; ++b)
        bodies[b]->SetFilterWidth(static_cast<int32_t>(change.value));
    return "";
}

std::string TestbedSettings::Apply(const Frame::SettingChange& change)
{
    using Frame::Setting;
    if (Frame::StepSchedule::Holds(change.setting))
        return mSchedule.Apply(change);
    switch (change.setting)
    {
    case Setting::Gravity:
    {
        if (change.body != Frame::SettingChange::kEveryBody)
            return "gravity pulls every body alike";
        if (!mGravity)
            return "the scene has no gravity force";
        // The finite test is needed for NaN, which compares false with the limit. Both ends are
        // allowed, and a negative value pulls upward.
        if (!std::isfinite(change.value) || std::fabs(change.value) > kStrongestGravity)
        {
            char text[96];
            std::snprintf(text, sizeof text, "gravity %g is outside -%g..%g", change.value, kStrongestGravity,
                          kStrongestGravity);
            return text;
        }
        Physics::Vector3 pull = mGravity->Gravity();
        // The setting counts downward pull as positive while y points up, so 0.1 is stored as
        // -0.1. The x and z parts are kept.
        pull.y = -change.value;
        mGravity->SetGravity(pull);
        return "";
    }
    case Setting::NeighborhoodWidth:
        return SetFilterWidth(change);
    case Setting::SolverMode:
        return "the testbed's engine has one solver, the averaged goals of its fixed regions";
    case Setting::Fracturing:
    case Setting::RestLengthMultMin:
    case Setting::RestLengthMultMax:
    case Setting::AngleDifMax:
        return "the testbed's engine has no fracture";
    case Setting::Collisions:
        return "the testbed's engine has no terminal collisions";
    default:
        return "no such setting";
    }
}

double TestbedSettings::Value(Frame::Setting setting, int body) const
{
    using Frame::Setting;
    if (Frame::StepSchedule::Holds(setting))
        return mSchedule.Value(setting);
    // Turns the sign back, so a stored y of -0.1 reads as 0.1.
    if (setting == Setting::Gravity)
        return mGravity ? -mGravity->Gravity().y : 0.0;
    if (setting == Setting::NeighborhoodWidth)
    {
        // For every body the first one answers, even if single bodies were given other widths. The
        // size check below also covers a scene without bodies, which reads as 0.
        const size_t index = body == Frame::SettingChange::kEveryBody ? 0 : static_cast<size_t>(body);
        if (body >= Frame::SettingChange::kEveryBody && index < mWorld.bodies.size())
            return mWorld.bodies[index]->filterWidth;
    }
    return 0.0;
}

}  // namespace Testbed
