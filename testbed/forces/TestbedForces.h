#pragma once
// The testbed's binding of the forces both programs share (frame/forces/): its engine variant's
// records and its settings where the two programs differ, and the names the testbed knows the
// forces by.

#include <cstdint>

#include "Vector3.h"
#include "frame/forces/DragForce.h"
#include "frame/forces/GravityForce.h"
#include "frame/forces/PachinkoPegs.h"
#include "frame/forces/PushRay.h"
#include "testbed/engine/Body.h"
#include "testbed/engine/EnvironmentForce.h"
#include "testbed/engine/World.h"

namespace Testbed {

// The testbed's world only applies forces; the shared drag tool also has an Update, which the
// testbed's scene calls once per loop pass. The other forces leave it empty.
class SharedForce : public EnvironmentForce {
public:
    virtual void Update() {}
};

struct TestbedForces {
    using Body = Testbed::Body;
    using BodyArg = Testbed::Body&;
    using Terminal = Testbed::Terminal;
    using World = Testbed::World;
    using Force = SharedForce;

    // The push ray's cylinder is narrower than the demo's: 1.9 spacings around the mouse ray.
    static constexpr double kPushRadiusFactor = 1.9;

    // Share of a peg's push the struck terminal takes alone; every member of its region, the
    // terminal included, takes the rest, so the terminal moves by the full amount.
    static constexpr double kTerminalShare = 0.25;
    static constexpr double kRegionShare = 0.75;

    // Spreading the push over the region moves the neighbourhood with the struck terminal, so a
    // single terminal is not torn out of shape against the peg.
    static void SpreadPegPush(Terminal& t, const Physics::Vector3& push) {
        t.displacement += push * kTerminalShare;
        if (push.x == 0.0 && push.y == 0.0) return;
        const Region& region = t.OwnRegion();
        const int32_t* members = region.Members();
        Terminal* terminals = t.body->terminals.data();
        for (int32_t m = 0, count = region.MemberCount(); m < count; ++m)
            terminals[members[m]].displacement += push * kRegionShare;
    }
};

using GravityForce = Frame::GravityForce<TestbedForces>;
using PushRay = Frame::PushRay<TestbedForces>;
using DragForce = Frame::DragForce<TestbedForces>;
using PachinkoPegs = Frame::PachinkoPegs<TestbedForces>;

}  // namespace Testbed
