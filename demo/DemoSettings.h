#pragma once
// The demo's side of the live settings: applies a change to the bodies of its world, to the
// gravity force and to the step schedule, or says why it will not. This is the only place a
// live setting changes anything, so a change sent by the panel and one played back from a
// recording have the same effect.

#include "frame/LiveSettings.h"
#include "frame/StepSchedule.h"

#include <string>

namespace Physics
{
class World;
}

class DemoSettings
{
public:
    // Neither is owned; both must outlive this object. The world's gravity force is looked up
    // when a change of gravity arrives, so forces added later count too.
    DemoSettings(Physics::World& world, Frame::StepSchedule& schedule) : mWorld(world), mSchedule(schedule) {}

    // Applies the change to every body (change.body = kEveryBody) or to the body of that index
    // in the world's order, and returns "". A change that cannot be applied to every body it
    // names changes nothing and returns the reason.
    std::string Apply(const Frame::SettingChange& change);

    // The setting's current value on the body of that index, or on the first body for
    // kEveryBody; 0 when there is no such body.
    double Value(Frame::Setting setting, int body) const;

private:
    Physics::World& mWorld;
    Frame::StepSchedule& mSchedule;
};
