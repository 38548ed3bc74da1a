/*
 * Routes a live setting to whatever holds it: the step schedule, the scene's gravity force, or the
 * fields of one body or of all bodies. Apply and Value try these in the same order and work on the
 * live objects, so a read shows what the simulation is using. Apply answers with an empty string
 * when the change was made and with a sentence saying why when it was refused. A body setting
 * passes CheckBodyValue before SetBodyValue writes it, and the setter relies on that.
 */
#include "DemoSettings.h"

#include "Body.h"
#include "World.h"
#include "forces/DemoForces.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using Frame::Setting;
using Frame::SettingChange;

constexpr double kPi = 3.14159265358979323846;
// Links may be stretched to at most this many rest lengths; beyond it fracture never happens
// in a body that still holds together.
constexpr double kLongestStretch = 100.0;
// A downward pull per step beyond this flings bodies through the floor in one step.
constexpr double kStrongestGravity = 2.0;

// Every argument arrives as a double, so a format may use only floating conversions such as %g;
// integers are converted on the way in. Arguments the format does not use are ignored, and text
// past 159 characters is cut off.
std::string Formatted(const char* format, double a, double b = 0.0, double c = 0.0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Takes the first gravity force in the world's list, or null when the scene has none. Apply and
// Value both use it, so they mean the same force.
GravityForce* FindGravity(const Physics::World& world)
{
    for (Physics::EnvironmentForce* force : world.forces)
        if (auto* gravity = dynamic_cast<GravityForce*>(force))
            return gravity;
    return nullptr;
}

bool IsSwitch(double value) { return value == 0.0 || value == 1.0; }

// Why `value` cannot be set on `body`, or "" when it can.
std::string CheckBodyValue(const Physics::Body& body, Setting setting, double value)
{
    // This has to come first: every comparison with NaN is false, so range tests such as value <
    // 0.0 || value > 1.0 would let it through.
    if (!std::isfinite(value))
        return "the value is not a number";
    switch (setting)
    {
    case Setting::NeighborhoodWidth:
        // SetBodyValue casts the width to an integer, so 2.5 is refused here instead of silently
        // becoming 2.
        if (value != std::floor(value))
            return "the width takes a whole number";
        if (value < 0 || value > Physics::kMaxNeighborhoodWidth)
            return Formatted("width %g is outside 0..%g", value, Physics::kMaxNeighborhoodWidth);
        return "";
    case Setting::SolverMode:
        return IsSwitch(value) ? "" : "the solver mode is 0 (averaged) or 1 (least squares)";
    case Setting::Fracturing:
    case Setting::Collisions:
        return IsSwitch(value) ? "" : "a switch is 0 (off) or 1 (on)";
    case Setting::RestLengthMultMin:
        if (value < 0.0 || value > 1.0)
            return Formatted("the shortest link %g is outside 0..1 rest lengths", value);
        // Compared with the limit this body holds now, so the same value can suit one body and not
        // another. With a longest of 1.0, a shortest of 1.0 is refused and 0.99 accepted.
        if (value >= body.restLengthMultMax)
            return Formatted("the shortest link %g is not below the longest, %g", value, body.restLengthMultMax);
        return "";
    case Setting::RestLengthMultMax:
        if (value < 1.0 || value > kLongestStretch)
            return Formatted("the longest link %g is outside 1..%g rest lengths", value, kLongestStretch);
        return "";
    case Setting::AngleDifMax:
        // Bends of links reach pi at most, so any limit from pi up never cuts; up to 2 pi is
        // accepted, as scenes write such "never" limits.
        if (value <= 0.0 || value > 2.0 * kPi)
            return Formatted("the largest bend %g is outside 0..%.4f radians (0 excluded)", value, 2.0 * kPi);
        return "";
    default:
        return std::string("bodies do not hold ") + Frame::SettingName(setting);
    }
}

// Expects a value that CheckBodyValue accepted for this body. The exact comparisons with 1.0 rely
// on switches being 0 or 1, as any other number would read as off.
void SetBodyValue(Physics::Body& body, Setting setting, double value)
{
    switch (setting)
    {
    case Setting::NeighborhoodWidth:
        body.neighborhoodWidth = static_cast<int32_t>(value);
        break;
    case Setting::SolverMode:
        body.SetFullShapeMatching(value == 1.0);
        break;
    case Setting::Fracturing:
        body.fracturing = value == 1.0;
        break;
    case Setting::RestLengthMultMin:
        body.restLengthMultMin = value;
        break;
    case Setting::RestLengthMultMax:
        body.restLengthMultMax = value;
        break;
    case Setting::AngleDifMax:
        body.angleDifMax = value;
        break;
    case Setting::Collisions:
        body.collisionsEnabled = value == 1.0;
        break;
    default:
        break;
    }
}

// Gives switches back as 1 or 0, the same numbers SetBodyValue takes, so a value read here can be
// sent back as a change.
double BodyValue(const Physics::Body& body, Setting setting)
{
    switch (setting)
    {
    case Setting::NeighborhoodWidth:
        return body.neighborhoodWidth;
    case Setting::SolverMode:
        return body.fullShapeMatching ? 1.0 : 0.0;
    case Setting::Fracturing:
        return body.fracturing ? 1.0 : 0.0;
    case Setting::RestLengthMultMin:
        return body.restLengthMultMin;
    case Setting::RestLengthMultMax:
        return body.restLengthMultMax;
    case Setting::AngleDifMax:
        return body.angleDifMax;
    case Setting::Collisions:
        return body.collisionsEnabled ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}
}  // namespace

std::string DemoSettings::Apply(const SettingChange& change)
{
    if (Frame::StepSchedule::Holds(change.setting))
        return mSchedule.Apply(change);
    if (change.setting == Setting::Gravity)
    {
        if (change.body != SettingChange::kEveryBody)
            return "gravity pulls every body alike";
        GravityForce* gravity = FindGravity(mWorld);
        if (!gravity)
            return "the scene has no gravity force";
        if (!std::isfinite(change.value) || std::fabs(change.value) > kStrongestGravity)
            return Formatted("gravity %g is outside -%g..%g", change.value, kStrongestGravity, kStrongestGravity);
        Physics::Vector3 pull = gravity->Gravity();
        // The setting counts downward pull as positive while y points up, so 0.5 is stored as y =
        // -0.5. The x and z parts stay as they were.
        pull.y = -change.value;
        gravity->SetGravity(pull);
        return "";
    }
    if (change.setting == Setting::Count || static_cast<int>(change.setting) < 0 ||
        static_cast<int>(change.setting) > static_cast<int>(Setting::Count))
        return "no such setting";

    // Every body the change names is checked before any is changed, so a refusal leaves the
    // world as it was.
    std::vector<Physics::Body*>& bodies = mWorld.bodies;
    // A half-open range: body 3 alone gives 3 to 4, every body gives 0 to the body count. In a
    // world without bodies neither loop runs and the change counts as made.
    size_t first = 0, last = bodies.size();
    if (change.body != SettingChange::kEveryBody)
    {
        if (change.body < 0 || static_cast<size_t>(change.body) >= bodies.size())
            return Formatted("there is no body %g (the scene has %g)", change.body, double(bodies.size()));
        first = static_cast<size_t>(change.body);
        last = first + 1;
    }
    // For example, a shortest link of 1.0 sent to bodies whose longest are 1.5 and 1.0 passes the
    // first and fails on the second, and neither is changed.
    for (size_t b = first; b < last; ++b)
    {
        std::string refusal = CheckBodyValue(*bodies[b], change.setting, change.value);
        if (!refusal.empty())
            return refusal;
    }
    for (size_t b = first; b < last; ++b)
        SetBodyValue(*bodies[b], change.setting, change.value);
    return "";
}

double DemoSettings::Value(Setting setting, int body) const
{
    if (Frame::StepSchedule::Holds(setting))
        return mSchedule.Value(setting);
    if (setting == Setting::Gravity)
    {
        const GravityForce* gravity = FindGravity(mWorld);
        return gravity ? -gravity->Gravity().y : 0.0;
    }
    // Asked about every body, it answers with the first body's value, though the others may
    // differ. An index outside the list gives 0.
    const size_t index = body == SettingChange::kEveryBody ? 0 : static_cast<size_t>(body);
    if (body < SettingChange::kEveryBody || index >= mWorld.bodies.size())
        return 0.0;
    return BodyValue(*mWorld.bodies[index], setting);
}
