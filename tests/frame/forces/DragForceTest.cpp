#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreRay.h>
#include <OgreSubEntity.h>

#include <cmath>

#include "ForceTestBodies.h"
#include "ForceTestScene.h"
#include "demo/forces/DemoForces.h"
#include "frame/forces/ForceGeometry.h"
#include "frame/input/InputHandler.h"
#include "testbed/engine/World.h"
#include "testbed/forces/TestbedForces.h"

// The demo's engine, with the demo's settings.
namespace demo_forces
{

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

}  // namespace demo_forces

// The testbed's engine variant, with the testbed's settings.
namespace testbed_forces {

using Physics::Vector3;
using testbed_force_test::MakeLooseTerminals;

namespace {

void ExpectNear(const Ogre::Vector3& actual, const Ogre::Vector3& expected, double tolerance = 1e-3) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Ogre::Vector3 ToOgre(const Vector3& v) { return Ogre::Vector3(float(v.x), float(v.y), float(v.z)); }

}  // namespace

// The marker entities have fixed names, so the whole suite shares one drag force and camera;
// every test starts with the button up, which releases whatever an earlier test held.
class TestbedDragForce : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testbed_force_test::EnsureForceMeshes();
        camera = testbed_force_test::MakeCamera("Drag camera", Ogre::Vector3(0, 0, 500));
        drag.Initialize(camera, &input, &world, TestSceneManager());
    }

    void SetUp() override {
        input = InputHandler();
        input.mMousePosition = Ogre::Vector2(0.5f, 0.5f);
        world.bodies.clear();
        drag.Update();
        ASSERT_EQ(drag.GrabbedTerminal(), nullptr);
    }

    // One loop pass of the scene with the right button pressed in it, then held.
    void PressRight() {
        input.mMouseDown[1] = true;
        input.mMousePressed[1] = true;
        drag.Update();
        input.mMousePressed[1] = false;
    }

    static bool Shown(const char* entity) { return TestSceneManager()->getEntity(entity)->getVisible(); }

    static Ogre::Camera* camera;
    static InputHandler input;
    static Testbed::World world;
    static Testbed::DragForce drag;
};

Ogre::Camera* TestbedDragForce::camera = nullptr;
InputHandler TestbedDragForce::input;
Testbed::World TestbedDragForce::world;
Testbed::DragForce TestbedDragForce::drag;

TEST_F(TestbedDragForce, MarkersAreCreatedHidden) {
    for (const char* name : {"Grab knob", "Drag knob", "Drag spring"}) EXPECT_FALSE(Shown(name)) << name;
    EXPECT_EQ(TestSceneManager()->getEntity("Grab knob")->getSubEntity(0)->getMaterialName(), "GrabKnobSurface");
    EXPECT_EQ(TestSceneManager()->getEntity("Drag knob")->getMesh()->getName(), "dragknob.mesh");
    EXPECT_EQ(TestSceneManager()->getEntity("Drag spring")->getMesh()->getName(), "spring.mesh");
}

TEST_F(TestbedDragForce, PressGrabsTheNearestTerminalAndPullsItAlongTheMouseRay) {
    // Spacing 10: grab radius 15 around the ray down -z through x = y = 0. The far body comes
    // first, so the near terminal must win on distance; (15.5, 0, 400) is out of reach although
    // nearest to the camera.
    auto far = MakeLooseTerminals({Vector3(3, 0, 0), Vector3(0, 40, 200)}, 10.0);
    auto near = MakeLooseTerminals({Vector3(15.5, 0, 400), Vector3(-14, 0, 100)}, 10.0);
    world.bodies = {far.get(), near.get()};

    PressRight();

    Testbed::Terminal* grabbed = &near->terminals[1];
    ASSERT_EQ(drag.GrabbedTerminal(), grabbed);
    EXPECT_EQ(drag.GrabbedBody(), near.get());
    const double distance = std::hypot(14.0, 400.0);
    EXPECT_NEAR(drag.GrabDistance(), distance, 1e-3);
    EXPECT_TRUE(Shown("Grab knob"));
    ExpectNear(drag.Markers().GrabKnobNode()->getPosition(), Ogre::Vector3(-14, 0, 100));
    const Ogre::Vector3 towardsCamera = (Ogre::Vector3(0, 0, 500) - Ogre::Vector3(-14, 0, 100)).normalisedCopy();
    EXPECT_NEAR(drag.Markers().GrabKnobNode()->getOrientation().zAxis().dotProduct(towardsCamera), 1.0, 1e-5);

    // Only the body holding the terminal is pulled.
    drag.Apply(*far);
    for (const Testbed::Terminal& t : far->terminals) EXPECT_EQ(t.displacement, Vector3(0, 0, 0));
    EXPECT_FALSE(Shown("Drag knob"));

    drag.Apply(*near);
    // The renderer's ray starts on the near plane; the drag point lies the grab distance along it.
    const Ogre::Vector3 target = camera->getCameraToViewportRay(0.5f, 0.5f).getPoint(float(distance));
    ExpectNear(target, Ogre::Vector3(0, 0, float(499 - distance)));
    ExpectNear(ToOgre(grabbed->position + grabbed->displacement), target);
    EXPECT_EQ(near->terminals[0].displacement, Vector3(0, 0, 0));
    EXPECT_TRUE(Shown("Drag knob"));
    ExpectNear(drag.Markers().DragKnobNode()->getPosition(), target);
    // The spring runs from the drag point to where the terminal was, along its own y axis.
    EXPECT_TRUE(Shown("Drag spring"));
    const Ogre::Vector3 span = Ogre::Vector3(-14, 0, 100) - target;
    ExpectNear(drag.Markers().SpringNode()->getPosition(), target);
    EXPECT_NEAR(drag.Markers().SpringNode()->getScale().y, span.length(), 1e-3);
    ExpectNear(drag.Markers().SpringNode()->getOrientation() * Ogre::Vector3::UNIT_Y, span.normalisedCopy(), 1e-5);
}

TEST_F(TestbedDragForce, HeldTerminalFollowsTheMouseAtItsGrabDistanceUntilRelease) {
    auto body = MakeLooseTerminals({Vector3(0, 5, 0)}, 10.0);
    world.bodies = {body.get()};
    PressRight();
    ASSERT_EQ(drag.GrabbedTerminal(), &body->terminals[0]);
    ASSERT_NEAR(drag.GrabDistance(), std::hypot(5.0, 500.0), 1e-3);

    // Moving the mouse with the button held keeps the grab and pulls onto the new ray.
    input.mMousePosition = Ogre::Vector2(0.8f, 0.3f);
    drag.Update();
    ASSERT_EQ(drag.GrabbedTerminal(), &body->terminals[0]);
    drag.Apply(*body);
    const Ogre::Ray ray = camera->getCameraToViewportRay(0.8f, 0.3f);
    const Ogre::Vector3 target = ray.getPoint(float(std::hypot(5.0, 500.0)));
    ExpectNear(ToOgre(body->terminals[0].position + body->terminals[0].displacement), target);

    // Letting go releases at the next pass: markers hidden, nothing pulled any more.
    body->terminals[0].displacement = Vector3();
    input.mMouseDown[1] = false;
    drag.Update();
    EXPECT_EQ(drag.GrabbedTerminal(), nullptr);
    EXPECT_EQ(drag.GrabbedBody(), nullptr);
    for (const char* name : {"Grab knob", "Drag knob", "Drag spring"}) EXPECT_FALSE(Shown(name)) << name;
    drag.Apply(*body);
    EXPECT_EQ(body->terminals[0].displacement, Vector3(0, 0, 0));
}

TEST_F(TestbedDragForce, PressWithNothingInRangeGrabsNothing) {
    auto body = MakeLooseTerminals({Vector3(0, 5, 0)}, 10.0);
    world.bodies = {body.get()};
    PressRight();
    ASSERT_EQ(drag.GrabbedTerminal(), &body->terminals[0]);

    // A new press beside the body drops the old grab and finds nothing in its place.
    input.mMousePosition = Ogre::Vector2(0.9f, 0.9f);
    PressRight();

    EXPECT_EQ(drag.GrabbedTerminal(), nullptr);
    EXPECT_EQ(drag.GrabbedBody(), nullptr);
    for (const char* name : {"Grab knob", "Drag knob", "Drag spring"}) EXPECT_FALSE(Shown(name)) << name;
    drag.Apply(*body);
    EXPECT_EQ(body->terminals[0].displacement, Vector3(0, 0, 0));
}

}  // namespace testbed_forces
