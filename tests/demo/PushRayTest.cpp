#include <gtest/gtest.h>

#include <cmath>

#include "ForceTestBodies.h"
#include "frame/forces/ForceGeometry.h"
#include "forces/PushRay.h"
#include "forces/WeaponRay.h"
#include "frame/input/InputHandler.h"

using Physics::Vector3;

namespace
{
void ExpectNear(const Vector3& actual, const Vector3& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

TEST(PushRay, MovesTerminalsInsideTheCylinderRadiallyOntoItsSurface)
{
    // Ray along +x from the origin; spacing 10 gives the push ray's radius of 29.
    const Vector3 a(0, 0, 0), b(5000, 0, 0);
    const double radius = ForceGeometry::kPushRadiusFactor * 10.0;
    ASSERT_DOUBLE_EQ(radius, 29.0);
    struct Case
    {
        const char* what;
        Vector3 at;
        Vector3 displacement;
    };
    const Case cases[] = {
        {"one unit inside moves one unit straight out", Vector3(100, 28, 0), Vector3(0, 1, 0)},
        {"inside below the ray moves down", Vector3(300, 0, -20), Vector3(0, 0, -9)},
        {"diagonal keeps its direction", Vector3(50, 12, 16),
         Vector3(0, 29 * 0.6 - 12, 29 * 0.8 - 16)},
        {"exactly at the radius stays", Vector3(100, 29, 0), Vector3(0, 0, 0)},
        {"outside stays", Vector3(100, 0, 40), Vector3(0, 0, 0)},
        // Behind the camera the nearest point is the segment's start: pushed away from it.
        {"behind the start is pushed from the end point", Vector3(-10, 0, 0), Vector3(-19, 0, 0)},
        {"beyond the far end is pushed from it", Vector3(5020, 0, 0), Vector3(9, 0, 0)},
    };
    std::vector<Vector3> positions;
    for (const Case& c : cases)
        positions.push_back(c.at);
    auto body = force_test::MakeLooseTerminals(positions, 10.0);

    ForceGeometry::PushAwayFromSegment(*body, a, b, radius);

    for (size_t n = 0; n < std::size(cases); ++n)
    {
        SCOPED_TRACE(cases[n].what);
        ExpectNear(body->terminals[n].displacement, cases[n].displacement);
        // The push queues a displacement; the world moves the terminal later.
        EXPECT_EQ(body->terminals[n].position, cases[n].at);
    }
}

TEST(PushRay, TerminalOnTheRayGetsAFiniteCorrection)
{
    // No direction to push in: the correction must not divide by the zero distance.
    const Vector3 c = ForceGeometry::PushOutCorrection(Vector3(7, 0, 0), Vector3(7, 0, 0), 29.0);
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    EXPECT_EQ(c, Vector3(0, 0, 0));
    // Just above the guard a direction exists again and the full radius is restored.
    const Vector3 d =
        ForceGeometry::PushOutCorrection(Vector3(0, 2e-8, 0), Vector3(0, 0, 0), 29.0);
    ExpectNear(d, Vector3(0, 29 - 2e-8, 0));
}

TEST(PushRay, AccumulatesOnTopOfDisplacementsOtherForcesQueued)
{
    auto body = force_test::MakeLooseTerminals({Vector3(10, 20, 0)}, 10.0);
    body->terminals[0].displacement = Vector3(0, -3, 0);
    ForceGeometry::PushAwayFromSegment(*body, Vector3(0, 0, 0), Vector3(5000, 0, 0), 29.0);
    ExpectNear(body->terminals[0].displacement, Vector3(0, 6, 0));
}

TEST(PushRay, NeitherRayActsWhileTheLeftButtonIsUp)
{
    // Nothing may even cast a ray then: the camera is absent here, so any use of it fails.
    InputHandler input;
    input.mMouseDown[1] = true;   // the drag button does not arm the rays
    PushRay push;
    WeaponRay weapon;
    push.Initialize(nullptr, nullptr, &input);
    weapon.Initialize(nullptr, nullptr, &input);
    auto body = force_test::MakeBlock(3, 3, 3, 10.0, Vector3(), {0.85, 1.15, 1.5});

    push.Apply(body.get());
    weapon.Apply(body.get());

    for (const Physics::Terminal& t : body->terminals)
    {
        EXPECT_EQ(t.displacement, Vector3(0, 0, 0));
        EXPECT_FALSE(t.broken);
    }
}
