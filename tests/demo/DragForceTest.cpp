#include <gtest/gtest.h>

#include "ForceTestBodies.h"
#include "forces/ForceGeometry.h"

using Physics::Vector3;

namespace
{
// Camera at z = 500 looking down -z; the pick segment starts at the camera.
const Vector3 kCamera(0, 0, 500);
const Vector3 kRayEnd(0, 0, -4500);
}  // namespace

TEST(DragForce, PicksTheCandidateNearestTheCameraAcrossBodies)
{
    // Spacing 10: grab radius 15. The far body is added first, so the nearer one must win on
    // distance, not on order; the 15.0 terminal is exactly at the radius and never a candidate
    // although it is the nearest to the camera.
    auto far = force_test::MakeLooseTerminals({Vector3(3, 0, 0), Vector3(0, 40, 200)}, 10.0);
    auto near = force_test::MakeLooseTerminals({Vector3(15, 0, 400), Vector3(-14.9, 0, 100)}, 10.0);
    std::vector<Physics::Body*> bodies{far.get(), near.get()};

    const ForceGeometry::Grab grab = ForceGeometry::PickTerminal(bodies, kCamera, kRayEnd, kCamera);

    ASSERT_EQ(grab.terminal, &near->terminals[1]);
    EXPECT_EQ(grab.body, near.get());
    EXPECT_DOUBLE_EQ(grab.distance, (Vector3(-14.9, 0, 100) - kCamera).Length());
}

TEST(DragForce, GrabRadiusFollowsEachBodysSpacing)
{
    // The same offset of 20 is out of reach for spacing 10 (radius 15) but in reach for 20.
    auto fine = force_test::MakeLooseTerminals({Vector3(20, 0, 300)}, 10.0);
    auto coarse = force_test::MakeLooseTerminals({Vector3(20, 0, 0)}, 20.0);
    std::vector<Physics::Body*> bodies{fine.get(), coarse.get()};
    const ForceGeometry::Grab grab = ForceGeometry::PickTerminal(bodies, kCamera, kRayEnd, kCamera);
    EXPECT_EQ(grab.terminal, &coarse->terminals[0]);
}

TEST(DragForce, MissingEveryBodyGrabsNothing)
{
    auto body = force_test::MakeBlock(3, 3, 3, 10.0, Vector3(100, 100, 0));
    std::vector<Physics::Body*> bodies{body.get()};
    const ForceGeometry::Grab grab = ForceGeometry::PickTerminal(bodies, kCamera, kRayEnd, kCamera);
    EXPECT_EQ(grab.terminal, nullptr);
    EXPECT_EQ(grab.body, nullptr);

    std::vector<Physics::Body*> none;
    EXPECT_EQ(ForceGeometry::PickTerminal(none, kCamera, kRayEnd, kCamera).terminal, nullptr);
}

TEST(DragForce, OfEquallyNearCandidatesTheFirstMetWins)
{
    auto body = force_test::MakeLooseTerminals({Vector3(5, 0, 0), Vector3(-5, 0, 0)}, 10.0);
    std::vector<Physics::Body*> bodies{body.get()};
    EXPECT_EQ(ForceGeometry::PickTerminal(bodies, kCamera, kRayEnd, kCamera).terminal,
              &body->terminals[0]);
}
