#include <gtest/gtest.h>

#include <cmath>

#include "ForceTestScene.h"
#include "frame/input/InputHandler.h"
#include "testbed/forces/PushRay.h"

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
