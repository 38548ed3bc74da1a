/*
 * Checks that gravity adds a fixed vector to each terminal's displacement and does not itself move
 * the terminal, in both the demo's and the testbed's engine. Most tests call Apply directly and
 * compare displacements, some of them filled beforehand to show that forces accumulate. The last
 * one goes through a World instead, where Update turns the displacement into motion, and follows
 * the fall step by step.
 */
#include <gtest/gtest.h>

#include "ForceTestBodies.h"
#include "ForceTestScene.h"
#include "demo/forces/DemoForces.h"
#include "testbed/engine/World.h"
#include "testbed/forces/TestbedForces.h"

// The demo's engine, with the demo's settings.
namespace demo_forces
{

using Physics::Vector3;
using force_test::MakeLooseTerminals;

TEST(GravityForce, AddsItsVectorToEveryDisplacementAndLeavesPositionsAlone)
{
    auto body = MakeLooseTerminals({Vector3(0, 0, 0), Vector3(5, 7, -3), Vector3(-1, 100, 2)}, 10.0);
    body->terminals[1].Displacement() = Vector3(1, 1, 1); // queued by an earlier force
    GravityForce gravity(Vector3(0.5, -2, 0.25));

    gravity.Apply(body.get());

    EXPECT_EQ(body->terminals[0].Displacement(), Vector3(0.5, -2, 0.25));
    EXPECT_EQ(body->terminals[1].Displacement(), Vector3(1.5, -1, 1.25));
    EXPECT_EQ(body->terminals[2].Displacement(), Vector3(0.5, -2, 0.25));
    // Both positions are checked because a force only queues a displacement.
    EXPECT_EQ(body->terminals[1].Position(), Vector3(5, 7, -3));
    EXPECT_EQ(body->terminals[1].PreviousPosition(), Vector3(5, 7, -3));
}

TEST(GravityForce, TwoForcesAddUpAndZeroGravityChangesNothing)
{
    auto body = MakeLooseTerminals({Vector3(1, 2, 3), Vector3(4, 5, 6)}, 10.0);
    GravityForce first(Vector3(0, -1, 0));
    GravityForce second(Vector3(0.5, -0.25, 0));
    GravityForce none(Vector3(0, 0, 0));

    first.Apply(body.get());
    // The zero force runs between the other two, so overwriting instead of adding would lose the
    // first pull: y must end at -1 + 0 - 0.25 = -1.25.
    none.Apply(body.get());
    second.Apply(body.get());

    for (const Physics::Terminal& t : body->terminals)
        EXPECT_EQ(t.Displacement(), Vector3(0.5, -1.25, 0));
}

}  // namespace demo_forces

// The testbed's engine variant, with the testbed's settings.
namespace testbed_forces {

using Physics::Vector3;

TEST(TestbedGravityForce, AddsItsVectorToEveryTerminalOnTopOfOtherForces) {
    auto body = testbed_force_test::MakeBlock(2, 2, 2, 10.0, Vector3(5, 6, 7));
    body->terminals[3].displacement = Vector3(1, 2, 3);
    Testbed::GravityForce gravity(Vector3(0.5, -0.1, 0.25));

    gravity.Apply(*body);

    for (size_t n = 0; n < body->terminals.size(); ++n) {
        // Terminal 3 keeps what it had queued: (1, 2, 3) plus the pull gives (1.5, 1.9, 3.25).
        const Vector3 expected = n == 3 ? Vector3(1.5, 1.9, 3.25) : Vector3(0.5, -0.1, 0.25);
        EXPECT_EQ(body->terminals[n].displacement, expected) << n;
        EXPECT_EQ(body->terminals[n].position, body->terminals[n].previousPosition);
    }
}

TEST(TestbedGravityForce, BodyAtRestFallsWithSteadilyGrowingSpeed) {
    // Each step's pull becomes velocity: after n steps a body at rest has fallen
    // 0.1 * n (n + 1) / 2, whatever its shape (single-terminal regions keep it).
    auto body = testbed_force_test::MakeBlock(2, 3, 1, 10.0, Vector3(0, 100, 0));
    Testbed::GravityForce gravity(Vector3(0, -0.1, 0));
    Testbed::World world;
    world.bodies.push_back(body.get());
    // The world is given plain pointers, so the body and the force are declared before it and
    // outlive it.
    world.AddEnvironmentForce(&gravity);

    for (int n = 1; n <= 5; ++n) {
        world.Update();
        for (const Testbed::Terminal& t : body->terminals) {
            // After step 3 the moves 0.1, 0.2 and 0.3 add up to a fall of 0.6, which puts a
            // terminal with rest height 0 at 99.4. The tolerance is for rounding, as 0.1 has no
            // exact binary form.
            EXPECT_NEAR(t.position.y, 100 + t.RestPosition().y - 0.1 * n * (n + 1) / 2, 1e-9) << n;
            // The block's origin and the pull both have x = 0, so x must stay exactly at its rest
            // value.
            EXPECT_EQ(t.position.x, t.RestPosition().x);
        }
    }
}

}  // namespace testbed_forces
