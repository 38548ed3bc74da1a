#include <gtest/gtest.h>

#include <cmath>

#include "ForceTestBodies.h"
#include "ForceTestScene.h"
#include "demo/forces/DemoForces.h"
#include "frame/forces/ForceGeometry.h"
#include "frame/input/InputHandler.h"
#include "testbed/forces/TestbedForces.h"

// The demo's engine, with the demo's settings.
namespace demo_forces
{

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
    const double radius = DemoForces::kPushRadiusFactor * 10.0;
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
        ExpectNear(body->terminals[n].Displacement(), cases[n].displacement);
        // The push queues a displacement; the world moves the terminal later.
        EXPECT_EQ(body->terminals[n].Position(), cases[n].at);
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
    body->terminals[0].Displacement() = Vector3(0, -3, 0);
    ForceGeometry::PushAwayFromSegment(*body, Vector3(0, 0, 0), Vector3(5000, 0, 0), 29.0);
    ExpectNear(body->terminals[0].Displacement(), Vector3(0, 6, 0));
}

TEST(PushRay, DoesNothingWhileTheLeftButtonIsUp)
{
    // Nothing may even cast a ray then: the camera is absent here, so any use of it fails.
    InputHandler input;
    input.mMouseDown[1] = true;   // the drag button does not arm the ray
    PushRay push;
    push.Initialize(nullptr, &input);
    auto body = force_test::MakeBlock(3, 3, 3, 10.0, Vector3(), {0.85, 1.15, 1.5});

    push.Apply(body.get());

    for (const Physics::Terminal& t : body->terminals)
    {
        EXPECT_EQ(t.Displacement(), Vector3(0, 0, 0));
        EXPECT_FALSE(t.broken);
    }
}

}  // namespace demo_forces

// The testbed's engine variant, with the testbed's settings.
namespace testbed_forces {

using Physics::Vector3;
using testbed_force_test::MakeLooseTerminals;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, double tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(TestbedPushRay, PushesOutToOnePointNineSpacingsAroundTheMouseRay) {
    // The mouse in the middle of the window casts the ray straight down -z from the camera at
    // z = 500. Spacing 10: the cylinder's radius is 19, where the demo's is 29.
    Ogre::Camera* camera = testbed_force_test::MakeCamera("Push ray camera", Ogre::Vector3(0, 0, 500));
    InputHandler input;
    input.mMousePosition = Ogre::Vector2(0.5f, 0.5f);
    input.mMouseDown[0] = true;
    Testbed::PushRay push;
    push.Initialize(camera, &input);

    struct Case {
        const char* what;
        Vector3 at;
        Vector3 displacement;
    };
    const Case cases[] = {
        {"one unit inside goes one unit straight out", Vector3(18, 0, 0), Vector3(1, 0, 0)},
        {"below the ray goes down", Vector3(0, -15, -100), Vector3(0, -4, 0)},
        {"diagonal keeps its direction", Vector3(6, 8, 200), Vector3(0.6 * 19 - 6, 0.8 * 19 - 8, 0)},
        {"just inside the radius", Vector3(0, 18.99, 0), Vector3(0, 0.01, 0)},
        {"just outside the radius", Vector3(0, 19.01, 0), Vector3(0, 0, 0)},
        {"within the demo's reach but not the testbed's", Vector3(-25, 0, 0), Vector3(0, 0, 0)},
    };
    std::vector<Vector3> positions;
    for (const Case& c : cases) positions.push_back(c.at);
    auto body = MakeLooseTerminals(positions, 10.0);

    push.Apply(*body);

    for (size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].what);
        // The renderer's ray is single precision.
        ExpectNear(body->terminals[n].displacement, cases[n].displacement, 1e-3);
        EXPECT_EQ(body->terminals[n].position, cases[n].at);
    }

    // The radius follows the body's spacing: at spacing 20 it is 38.
    auto coarse = MakeLooseTerminals({Vector3(-25, 0, 0)}, 20.0);
    push.Apply(*coarse);
    ExpectNear(coarse->terminals[0].displacement, Vector3(-13, 0, 0), 1e-3);
}

TEST(TestbedPushRay, DoesNothingWhileTheLeftButtonIsUp) {
    // No camera at all: casting a ray would fail, so the button must be checked first.
    InputHandler input;
    input.mMouseDown[1] = true;
    input.mMouseDown[2] = true;
    Testbed::PushRay push;
    push.Initialize(nullptr, &input);
    auto body = MakeLooseTerminals({Vector3(0, 0, 0), Vector3(5, 0, 0)}, 10.0);

    push.Apply(*body);

    for (const Testbed::Terminal& t : body->terminals) EXPECT_EQ(t.displacement, Vector3(0, 0, 0));
}

}  // namespace testbed_forces
