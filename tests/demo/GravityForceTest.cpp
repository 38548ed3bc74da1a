/*
 * Applies gravity to loose bodies and checks that it adds to the queued displacements without
 * moving the terminals. The components are exact binary fractions, so the results can be compared
 * for equality.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "forces/GravityForce.h"

using Physics::Vector3;
using scene_test::MakeLooseBody;

TEST(GravityForce, AddsItsVectorToEveryDisplacementAndLeavesPositionsAlone)
{
    auto body = MakeLooseBody({Vector3(0, 0, 0), Vector3(5, 7, -3), Vector3(-1, 100, 2)});
    body->terminals[1].displacement = Vector3(1, 1, 1); // queued by an earlier force
    GravityForce gravity(Vector3(0.5, -2, 0.25));

    gravity.Apply(body.get());

    EXPECT_EQ(body->terminals[0].displacement, Vector3(0.5, -2, 0.25));
    // The queued (1, 1, 1) must survive: 1 + 0.5, 1 - 2 and 1 + 0.25.
    EXPECT_EQ(body->terminals[1].displacement, Vector3(1.5, -1, 1.25));
    EXPECT_EQ(body->terminals[2].displacement, Vector3(0.5, -2, 0.25));
    EXPECT_EQ(body->terminals[1].position, Vector3(5, 7, -3));
    EXPECT_EQ(body->terminals[1].previousPosition, Vector3(5, 7, -3));
}

TEST(GravityForce, TwoForcesAddUpAndZeroGravityChangesNothing)
{
    auto body = MakeLooseBody({Vector3(1, 2, 3), Vector3(4, 5, 6)});
    GravityForce first(Vector3(0, -1, 0));
    GravityForce second(Vector3(0.5, -0.25, 0));
    GravityForce none(Vector3(0, 0, 0));

    first.Apply(body.get());
    none.Apply(body.get());
    second.Apply(body.get());

    // In y, -1 + 0 - 0.25 = -1.25; a force that assigned instead of adding would leave only the
    // last vector.
    for (const Physics::Terminal& t : body->terminals)
        EXPECT_EQ(t.displacement, Vector3(0.5, -1.25, 0));
}
