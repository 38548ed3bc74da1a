#pragma once
// The testbed's side of the live settings: gravity, the step schedule and the cows' filter width
// change live; the settings its engine variant does not have are refused with the reason. This
// is the only place a live setting changes anything in the testbed.

#include "frame/LiveSettings.h"
#include "frame/StepSchedule.h"
#include "testbed/forces/TestbedForces.h"

#include <string>

namespace Testbed
{

class World;

class TestbedSettings
{
public:
    // None is owned; all must outlive this object. gravity may be null until the scene made it.
    TestbedSettings(World& world, Frame::StepSchedule& schedule) : mWorld(world), mSchedule(schedule) {}
    void SetGravityForce(GravityForce* gravity) { mGravity = gravity; }

    // Applies the change and returns "", or returns why not and changes nothing.
    std::string Apply(const Frame::SettingChange& change);
    // The setting's current value (on the first body for kEveryBody); 0 for what the engine
    // does not have.
    double Value(Frame::Setting setting, int body) const;

private:
    // Rebuilds the regions of every cow, or of the one the change names, at the new width.
    std::string SetFilterWidth(const Frame::SettingChange& change);

    World& mWorld;
    Frame::StepSchedule& mSchedule;
    GravityForce* mGravity = nullptr;
};

}  // namespace Testbed
