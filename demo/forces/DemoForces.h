#pragma once
// The demo's binding of the forces both programs share (frame/forces/): its engine's records
// and its settings where the two programs differ, and the names the demo knows the forces by.

#include <cmath>

#include "Body.h"
#include "EnvironmentForce.h"
#include "Terminal.h"
#include "Vector3.h"
#include "World.h"
#include "frame/forces/DragForce.h"
#include "frame/forces/GravityForce.h"
#include "frame/forces/PachinkoPegs.h"
#include "frame/forces/PushRay.h"

struct DemoForces
{
    using Body = Physics::Body;
    using BodyArg = Physics::Body*;
    using Terminal = Physics::Terminal;
    using World = Physics::World;
    using Force = Physics::EnvironmentForce;

    // The push ray bores a wide tunnel: 2.9 spacings around the mouse ray.
    static constexpr double kPushRadiusFactor = 2.9;

    // How strongly a terminal shared by many regions is pushed off a peg; dense interiors
    // resist more.
    static constexpr double kRegionCountExponent = 0.33;

    // A peg pushes the struck terminal alone, by its push times its region count to 0.33.
    static void SpreadPegPush(Terminal& t, const Physics::Vector3& push)
    {
        t.Displacement() += push * std::pow(static_cast<double>(t.RegionCount()), kRegionCountExponent);
    }
};

using GravityForce = Frame::GravityForce<DemoForces>;
using PushRay = Frame::PushRay<DemoForces>;
using DragForce = Frame::DragForce<DemoForces>;
using PachinkoPegs = Frame::PachinkoPegs<DemoForces>;
