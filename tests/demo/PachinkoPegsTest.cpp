#include <gtest/gtest.h>

#include <cmath>

#include "ForceTestBodies.h"
#include "forces/PachinkoPegs.h"
#include "forces/PachinkoSlicers.h"

using Physics::Vector3;

TEST(PachinkoPegs, BoardSizeIsRoundedUpToWholeSpacings)
{
    struct Case
    {
        double width, height;
        double expectedWidth;
        int expectedColumns;
        double expectedHeight;
        int expectedRows;
    };
    const double rs = std::sqrt(11718.75);
    const Case cases[] = {
        {1000, 1000, 1000, 9, 10 * rs, 11},
        {0, 0, 125, 2, rs, 2},
        {1001, rs, 1125, 10, rs, 2},
        {125.05, rs + 0.05, 125, 2, rs, 2},   // within the 0.1 slack: no extra spacing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        PachinkoPegs pegs;
        pegs.SetBoard(c.width, c.height, 40);
        const ForceGeometry::BoardLayout& l = pegs.Layout();
        EXPECT_DOUBLE_EQ(l.width, c.expectedWidth);
        EXPECT_EQ(l.columns, c.expectedColumns);
        EXPECT_NEAR(l.height, c.expectedHeight, 1e-9);
        EXPECT_EQ(l.rows, c.expectedRows);
        EXPECT_EQ(l.depth, 40);
    }
}

TEST(PachinkoPegs, WidthThousandHoldsTenAndNinePegsPerRowInTriangles)
{
    PachinkoPegs pegs;
    pegs.SetBoard(1000, 300, 40);
    const ForceGeometry::BoardLayout& l = pegs.Layout();
    const std::vector<Vector3> centres = ForceGeometry::ObstacleCentres(l);

    ASSERT_EQ(l.rows, 3);
    ASSERT_EQ(centres.size(), 10u + 9u + 10u);
    // Row 0: ten pegs from -562.5 to 562.5, at the bottom of the board, on its back face.
    EXPECT_EQ(centres[0].x, -562.5);
    EXPECT_EQ(centres[9].x, 562.5);
    EXPECT_DOUBLE_EQ(centres[0].y, -l.height / 2);
    EXPECT_EQ(centres[0].z, -20);
    // Row 1: nine pegs from -500 to 500, half a spacing across, one row spacing up.
    EXPECT_EQ(centres[10].x, -500);
    EXPECT_EQ(centres[18].x, 500);
    EXPECT_DOUBLE_EQ(centres[10].y - centres[0].y, l.rowSpacing);
    // Equilateral: a peg is one spacing from its neighbours in the row and the rows around it.
    EXPECT_NEAR((centres[10] - centres[0]).Length(), 125.0, 1e-9);
    EXPECT_NEAR((centres[10] - centres[1]).Length(), 125.0, 1e-9);
}

TEST(PachinkoPegs, NearestObstacleArithmeticFindsEveryPegOfTheBoard)
{
    // Whatever the board, a point close to a peg must map onto that peg, in constant time.
    for (double width : {0.0, 1000.0, 1001.0})
    {
        PachinkoPegs pegs;
        pegs.SetBoard(width, 700, 40);
        for (const Vector3& c : ForceGeometry::ObstacleCentres(pegs.Layout()))
            for (const Vector3& offset : {Vector3(0, 0, 0), Vector3(30, -20, 0), Vector3(-40, 25, 0)})
            {
                const ForceGeometry::NearestObstacle o =
                    ForceGeometry::FindNearestObstacle(pegs.Layout(), c.x + offset.x, c.y + offset.y);
                ASSERT_NEAR(o.x, c.x, 1e-9) << "width " << width << " peg " << c.x << "," << c.y;
                ASSERT_NEAR(o.y, c.y, 1e-9);
                EXPECT_TRUE(o.onBoard);
            }
    }
}

TEST(PachinkoPegs, WallsPushTerminalsBackButLeaveOnesExactlyOnThem)
{
    // Width 1000, depth 40: side walls at +-562.5, front and back at +-20.
    struct Case
    {
        Vector3 at;
        Vector3 correction;
    };
    const Case cases[] = {
        {Vector3(-570, 900, 0), Vector3(7.5, 0, 0)},
        {Vector3(600, 900, 0), Vector3(-37.5, 0, 0)},
        {Vector3(562.5, 900, -20), Vector3(0, 0, 0)},
        {Vector3(0, 900, 23), Vector3(0, 0, -3)},
        {Vector3(-563.5, 900, -21), Vector3(1, 0, 1)},
    };
    PachinkoPegs pegs;
    pegs.SetBoard(1000, 300, 40);
    std::vector<Vector3> positions;
    for (const Case& c : cases)
        positions.push_back(c.at);
    // Far above the board (y = 900) only the walls act.
    auto body = force_test::MakeLooseTerminals(positions, 10.0, 1);

    pegs.Apply(body.get());

    for (size_t n = 0; n < std::size(cases); ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_NEAR(body->terminals[n].displacement.x, cases[n].correction.x, 1e-12);
        EXPECT_EQ(body->terminals[n].displacement.y, 0);
        EXPECT_NEAR(body->terminals[n].displacement.z, cases[n].correction.z, 1e-12);
    }
}

TEST(PachinkoPegs, PushesOverlappingTerminalsOutWeightedByRegionCount)
{
    PachinkoPegs pegs;
    pegs.SetBoard(1000, 300, 40);
    const Vector3 peg = ForceGeometry::ObstacleCentres(pegs.Layout())[12];   // row 1
    // Spacing 10: contact distance 5 + 7 = 12.
    auto body = force_test::MakeLooseTerminals(
        {peg + Vector3(11, 0, 0), peg + Vector3(0, -12, 0), peg + Vector3(-6, 8, 0), peg}, 10.0, 8);

    pegs.Apply(body.get());

    // Eight regions weigh 8^0.33 = 2^0.99 = 1.986185 each push: overlaps of 1 (along +x), 2 (along
    // (-0.6, 0.8)) and 12 (on the centre).
    EXPECT_NEAR(body->terminals[0].displacement.x, 1.98618499087, 1e-9);
    EXPECT_NEAR(body->terminals[0].displacement.y, 0.0, 1e-9);
    EXPECT_EQ(body->terminals[1].displacement, Vector3(0, 0, 0));   // exactly at contact
    EXPECT_NEAR(body->terminals[2].displacement.x, -2.38342198905, 1e-9);
    EXPECT_NEAR(body->terminals[2].displacement.y, 3.17789598540, 1e-9);
    // On the centre: no direction to push in, so straight up out of the peg, never NaN.
    EXPECT_NEAR(body->terminals[3].displacement.x, 0.0, 1e-12);
    EXPECT_NEAR(body->terminals[3].displacement.y, 23.8342198905, 1e-9);
    for (const Physics::Terminal& t : body->terminals)
        EXPECT_EQ(t.displacement.z, 0.0);
}

TEST(PachinkoPegs, OneTerminalOutAtTheBottomLiftsTheWholeBodyAtRest)
{
    PachinkoPegs pegs;
    pegs.SetBoard(1000, 300, 40);
    const ForceGeometry::BoardLayout& l = pegs.Layout();
    const double bottom = l.BottomLine();
    auto body = force_test::MakeBlock(3, 3, 1, 10.0, Vector3(1000, bottom + 1, 5));
    // Falling, with the lowest row just crossing the bottom line.
    for (Physics::Terminal& t : body->terminals)
    {
        t.previousPosition = t.position + Vector3(2, 6, 0);
    }
    body->TerminalAt(0, 0, 0)->position.y = bottom - 0.5;
    std::vector<Vector3> before;
    for (const Physics::Terminal& t : body->terminals)
        before.push_back(t.position);

    pegs.Apply(body.get());

    for (size_t n = 0; n < before.size(); ++n)
    {
        const Physics::Terminal& t = body->terminals[n];
        EXPECT_EQ(t.position.x, before[n].x);
        EXPECT_NEAR(t.position.y, before[n].y + l.height + 100, 1e-9);
        EXPECT_EQ(t.position.z, before[n].z);
        EXPECT_EQ(t.previousPosition, t.position);   // velocity cleared
    }

    // Lifted above the bottom line, the body stays where it is in the next step.
    const Vector3 lifted = body->terminals[0].position;
    pegs.Apply(body.get());
    EXPECT_EQ(body->terminals[0].position, lifted);
}

TEST(PachinkoPegs, BodyExactlyOnTheBottomLineIsNotLifted)
{
    PachinkoPegs pegs;
    pegs.SetBoard(1000, 300, 40);
    auto body = force_test::MakeBlock(2, 1, 1, 10.0, Vector3(0, pegs.Layout().BottomLine(), 0));
    pegs.Apply(body.get());
    EXPECT_EQ(body->terminals[0].position.y, pegs.Layout().BottomLine());
}

TEST(PachinkoPegs, BeyondTheSideWallsOnlyTheWallActsButEdgePegsStillPush)
{
    // Width 1000: side walls at +-562.5, even rows hold pegs from -562.5 to 562.5, odd rows from
    // -500 to 500. Right of the right-hand wall the board's arithmetic names peg positions at 625
    // (odd rows) and 687.5 (even rows) where nothing stands; the real pegs at the edges must go on
    // pushing as they did. One loose terminal per case, region count 1.
    PachinkoPegs pegs;
    pegs.SetBoard(1000, 300, 40);
    const std::vector<Vector3> centres = ForceGeometry::ObstacleCentres(pegs.Layout());
    const double row0 = centres[0].y, row1 = centres[10].y, row2 = centres[19].y;
    struct Case
    {
        const char* what;
        Vector3 at;
        double spacing;   // contact distance: half of it plus the peg radius 7
        Vector3 displacement;
    };
    const Case cases[] = {
        {"on the missing peg of an odd row", Vector3(625, row1, 0), 10, Vector3(-62.5, 0, 0)},
        {"beside the missing peg of an odd row", Vector3(620, row1 + 5, 0), 10, Vector3(-57.5, 0, 0)},
        {"on the missing peg of an even row", Vector3(687.5, row0, 0), 10, Vector3(-125, 0, 0)},
        {"beside the missing peg of an even row", Vector3(680, row2 - 6, 0), 10, Vector3(-117.5, 0, 0)},
        // A wide lattice reaches the missing pegs from just outside the wall.
        {"just outside the wall, odd row", Vector3(570, row1, 0), 100, Vector3(-7.5, 0, 0)},
        {"just outside the wall, even row", Vector3(635, row2, 0), 100, Vector3(-72.5, 0, 0)},
        {"just outside the left wall", Vector3(-570, row1, 0), 100, Vector3(7.5, 0, 0)},
        // The edge pegs of even rows stand on the walls: 2.5 from the centre, out to 12.
        {"outside the wall on the right edge peg", Vector3(565, row0, 0), 10, Vector3(9.5 - 2.5, 0, 0)},
        {"inside the wall on the left edge peg", Vector3(-560, row2, 0), 10, Vector3(9.5, 0, 0)},
        // 10 from the last peg of an odd row along (0.6, 0.8), out to 12.
        {"beside the last peg of an odd row", Vector3(506, row1 + 8, 0), 10, Vector3(1.2, 1.6, 0)},
        {"between the last pegs of two rows", Vector3(531.25, row1, 0), 10, Vector3(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto body = force_test::MakeLooseTerminals({c.at}, c.spacing);
        pegs.Apply(body.get());
        const Vector3 d = body->terminals[0].displacement;
        EXPECT_NEAR(d.x, c.displacement.x, 1e-9);
        EXPECT_NEAR(d.y, c.displacement.y, 1e-9);
        EXPECT_EQ(d.z, 0.0);
    }
}
