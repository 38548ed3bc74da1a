#include "testbed/TestbedSettings.h"

#include "testbed/engine/Body.h"
#include "testbed/engine/World.h"

#include <cmath>
#include <cstdio>

namespace Testbed
{

namespace
{
// A downward pull per step beyond this flings the cows through the pegs in one step.
constexpr double kStrongestGravity = 2.0;
}  // namespace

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
        if (!std::isfinite(change.value) || std::fabs(change.value) > kStrongestGravity)
        {
            char text[96];
            std::snprintf(text, sizeof text, "gravity %g is outside -%g..%g", change.value, kStrongestGravity,
                          kStrongestGravity);
            return text;
        }
        Physics::Vector3 pull = mGravity->Gravity();
        pull.y = -change.value;
        mGravity->SetGravity(pull);
        return "";
    }
    case Setting::NeighborhoodWidth:
        // Every region lists its members when the body is built, so the width is the body
        // file's: MeshBody.Filter.Width.
        return "the testbed's filter width is fixed when a cow is built (MeshBody.Filter.Width in its body file)";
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
    if (setting == Setting::Gravity)
        return mGravity ? -mGravity->Gravity().y : 0.0;
    if (setting == Setting::NeighborhoodWidth)
    {
        const size_t index = body == Frame::SettingChange::kEveryBody ? 0 : static_cast<size_t>(body);
        if (body >= Frame::SettingChange::kEveryBody && index < mWorld.bodies.size())
            return mWorld.bodies[index]->filterWidth;
    }
    return 0.0;
}

}  // namespace Testbed
