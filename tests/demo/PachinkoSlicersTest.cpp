#include <gtest/gtest.h>

#include <cmath>

#include "ForceTestBodies.h"
#include "forces/PachinkoSlicers.h"

using Physics::Vector3;

TEST(PachinkoSlicers, BoardUsesWiderSpacingAndWiderSideWalls)
{
    PachinkoSlicers slicers;
    slicers.SetBoard(0, 0, 60);
    EXPECT_DOUBLE_EQ(slicers.Layout().width, 175.0);
    EXPECT_NEAR(slicers.Layout().rowSpacing, 175.0 * std::sqrt(3.0) / 2.0, 1e-9);

    slicers.SetBoard(1000, 500, 60);
    const ForceGeometry::BoardLayout& l = slicers.Layout();
    EXPECT_DOUBLE_EQ(l.width, 1050.0);
    EXPECT_EQ(l.columns, 7);
    // Side walls 10 units further out than half a spacing beyond the outer blades.
    EXPECT_DOUBLE_EQ(l.sideWall, 525.0 + 87.5 + 10.0);
    auto body = force_test::MakeLooseTerminals(
        {Vector3(l.sideWall, 2000, 0), Vector3(l.sideWall + 4, 2000, 31)}, 10.0);
    slicers.ApplyContacts(*body);
    EXPECT_EQ(body->terminals[0].Displacement(), Vector3(0, 0, 0));
    EXPECT_NEAR(body->terminals[1].Displacement().x, -4.0, 1e-12);
    EXPECT_NEAR(body->terminals[1].Displacement().z, -1.0, 1e-12);
}

TEST(PachinkoSlicers, RespawnsOnlyWhenMoreThanNinetyFivePercentHaveFallenOut)
{
    PachinkoSlicers slicers;
    slicers.SetBoard(1000, 500, 60);
    const double bottom = slicers.Layout().BottomLine();
    struct Case
    {
        int terminals;
        int below;
        bool fallen;
    };
    const Case cases[] = {
        {20, 19, false},   // exactly 95 %
        {20, 20, true},
        {100, 96, true},
        {100, 1, false},
        {0, 0, false},     // an empty body never respawns
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.below << " of " << c.terminals);
        std::vector<Vector3> at;
        for (int n = 0; n < c.terminals; ++n)
            at.push_back(Vector3(0, n < c.below ? bottom - 1 : bottom, 0));
        auto body = force_test::MakeLooseTerminals(at, 10.0);
        EXPECT_EQ(slicers.HasFallenOut(*body), c.fallen);
    }
}

TEST(PachinkoSlicers, RespawnPoseLiesAboveTheBoardWithinItsWidth)
{
    PachinkoSlicers slicers;
    slicers.SetBoard(1000, 500, 60);
    const ForceGeometry::BoardLayout& l = slicers.Layout();
    const double w = l.width - 200;
    // The lowest and highest draws bound the range; draws above 999 wrap around.
    const ForceGeometry::RespawnPose low = ForceGeometry::MakeRespawnPose(l, 0, 0);
    const ForceGeometry::RespawnPose high = ForceGeometry::MakeRespawnPose(l, 999, 999);
    const ForceGeometry::RespawnPose wrapped = ForceGeometry::MakeRespawnPose(l, 1999, 1500);
    EXPECT_DOUBLE_EQ(low.x, 100 - w / 2);
    EXPECT_DOUBLE_EQ(high.x, 100 + w / 2 - w / 1000);
    EXPECT_DOUBLE_EQ(wrapped.x, high.x);
    EXPECT_DOUBLE_EQ(low.y, l.height / 2 + 200);
    EXPECT_FLOAT_EQ(low.angle, 0.0f);
    EXPECT_FLOAT_EQ(high.angle, 0.999f * 2.0f * 3.14f);
    EXPECT_FLOAT_EQ(wrapped.angle, 3.14f);
}

TEST(PachinkoSlicers, StruckTerminalTakesItsNeighboursAlong)
{
    PachinkoSlicers slicers;
    slicers.SetBoard(1000, 500, 60);
    const Vector3 blade = ForceGeometry::ObstacleCentres(slicers.Layout())[10];   // row 1
    // A row of three, spacing 10 (contact distance 12): only the middle one overlaps the blade.
    auto body = force_test::MakeBlock(3, 1, 1, 10.0, blade + Vector3(-10, 11, 0));
    for (Physics::Terminal& t : body->terminals)
        t.RegionCount() = 8;

    slicers.ApplyContacts(*body);

    // An overlap of 1 weighed by eight regions: 8^0.15 = 2^0.45 = 1.366040.
    const double p = 1.36604025675;
    EXPECT_NEAR(body->terminals[1].Displacement().y, p, 1e-9);
    EXPECT_NEAR(body->terminals[1].Displacement().x, 0.0, 1e-9);
    EXPECT_NEAR(body->terminals[0].Displacement().y, p / 2, 1e-9);
    EXPECT_NEAR(body->terminals[2].Displacement().y, p / 2, 1e-9);

    // A cut link carries nothing along.
    for (Physics::Terminal& t : body->terminals)
        t.Displacement() = Vector3();
    body->terminals[1].Unlink(Physics::kPlusX);
    body->terminals[2].Unlink(Physics::kMinusX);
    slicers.ApplyContacts(*body);
    EXPECT_NEAR(body->terminals[0].Displacement().y, p / 2, 1e-9);
    EXPECT_EQ(body->terminals[2].Displacement(), Vector3(0, 0, 0));
}

TEST(PachinkoSlicers, NearestPositionOffTheBoardHoldsNoBlade)
{
    PachinkoSlicers slicers;
    slicers.SetBoard(1000, 500, 60);
    const ForceGeometry::BoardLayout& l = slicers.Layout();
    // Odd rows end half a spacing inside the even ones; right of the last odd-row blade the
    // arithmetic names a position one spacing further out, where no blade stands.
    const double y = l.rowSpacing - l.HalfHeight();
    const double ghostX = l.HalfWidth() + l.spacing;
    const ForceGeometry::NearestObstacle o = ForceGeometry::FindNearestObstacle(l, ghostX - 5, y);
    ASSERT_DOUBLE_EQ(o.x, ghostX);
    EXPECT_FALSE(o.onBoard);

    auto body = force_test::MakeLooseTerminals({Vector3(ghostX - 5, y, 0)}, 10.0, 8);
    slicers.ApplyContacts(*body);
    // Only the side wall acts on it.
    EXPECT_EQ(body->terminals[0].Displacement().y, 0.0);
    EXPECT_NEAR(body->terminals[0].Displacement().x, l.sideWall - (ghostX - 5), 1e-9);
}
