#include <gtest/gtest.h>

#include <cmath>

#include "ForceTestBodies.h"
#include "forces/DragForce.h"
#include "frame/forces/ForceGeometry.h"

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

TEST(DragForce, SpringSpansTheTwoKnobsAndHidesWhenTheyCoincide)
{
    // A 256-texel coil stretched over 50 units repeats 5.12 times along the spring.
    const ForceGeometry::SpringStretch stretched =
        ForceGeometry::StretchSpring(Vector3(10, 0, 0), Vector3(10, 30, 40), 256.0);
    EXPECT_TRUE(stretched.visible);
    EXPECT_DOUBLE_EQ(stretched.length, 50.0);
    EXPECT_DOUBLE_EQ(stretched.textureScale, 5.12);

    // The terminal on the drag point, or next to it: no length to divide by, no direction to turn
    // to. The hidden spring keeps the texture unstretched rather than a scale of 2.56 million.
    for (double gap : {0.0, 1e-4})
    {
        const ForceGeometry::SpringStretch s =
            ForceGeometry::StretchSpring(Vector3(10, 0, 0), Vector3(10, 0, gap), 256.0);
        EXPECT_FALSE(s.visible) << gap;
        EXPECT_DOUBLE_EQ(s.length, gap);
        EXPECT_EQ(s.textureScale, 1.0) << gap;
    }
    // Just past the shortest spring shown, the texture is stretched over the length.
    const ForceGeometry::SpringStretch shortest =
        ForceGeometry::StretchSpring(Vector3(10, 0, 0), Vector3(10, 0.002, 0), 256.0);
    EXPECT_TRUE(shortest.visible);
    EXPECT_NEAR(shortest.textureScale, 128000.0, 1e-6);
}

TEST(DragForce, KnobsTurnTheirZAxisToTheCameraAndKeepItsUp)
{
    struct Case
    {
        const char* what;
        Ogre::Vector3 cameraUp, cameraPosition, knob;
    };
    const Case cases[] = {
        {"straight ahead", Ogre::Vector3::UNIT_Y, Ogre::Vector3(0, 0, 500), Ogre::Vector3::ZERO},
        {"off to the side", Ogre::Vector3::UNIT_Y, Ogre::Vector3(0, 0, 500),
         Ogre::Vector3(300, 0, 100)},
        {"camera rolled onto its side", Ogre::Vector3::UNIT_X, Ogre::Vector3(0, 0, 500),
         Ogre::Vector3(0, 40, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Ogre::Quaternion q = DragForce::FacingCamera(c.cameraUp, c.cameraPosition, c.knob);
        const Ogre::Vector3 towardsCamera = (c.cameraPosition - c.knob).normalisedCopy();
        EXPECT_NEAR(q.zAxis().dotProduct(towardsCamera), 1.0, 1e-5);
        // Up stays as up as it can while z looks at the camera.
        const Ogre::Vector3 expectedUp =
            (c.cameraUp - towardsCamera * c.cameraUp.dotProduct(towardsCamera)).normalisedCopy();
        EXPECT_NEAR(q.yAxis().dotProduct(expectedUp), 1.0, 1e-5);
        EXPECT_NEAR(q.Norm(), 1.0, 1e-5);
    }
}
