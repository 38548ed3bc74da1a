#include <gtest/gtest.h>

#include <OgreStaticGeometry.h>

#include <cmath>

#include "ForceTestBodies.h"
#include "ForceTestScene.h"
#include "PhysicsException.h"
#include "demo/forces/DemoForces.h"
#include "testbed/engine/World.h"
#include "testbed/forces/TestbedForces.h"

// The demo's engine, with the demo's settings.
namespace demo_forces
{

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
        EXPECT_NEAR(body->terminals[n].Displacement().x, cases[n].correction.x, 1e-12);
        EXPECT_EQ(body->terminals[n].Displacement().y, 0);
        EXPECT_NEAR(body->terminals[n].Displacement().z, cases[n].correction.z, 1e-12);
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
    EXPECT_NEAR(body->terminals[0].Displacement().x, 1.98618499087, 1e-9);
    EXPECT_NEAR(body->terminals[0].Displacement().y, 0.0, 1e-9);
    EXPECT_EQ(body->terminals[1].Displacement(), Vector3(0, 0, 0));   // exactly at contact
    EXPECT_NEAR(body->terminals[2].Displacement().x, -2.38342198905, 1e-9);
    EXPECT_NEAR(body->terminals[2].Displacement().y, 3.17789598540, 1e-9);
    // On the centre: no direction to push in, so straight up out of the peg, never NaN.
    EXPECT_NEAR(body->terminals[3].Displacement().x, 0.0, 1e-12);
    EXPECT_NEAR(body->terminals[3].Displacement().y, 23.8342198905, 1e-9);
    for (const Physics::Terminal& t : body->terminals)
        EXPECT_EQ(t.Displacement().z, 0.0);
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
        t.PreviousPosition() = t.Position() + Vector3(2, 6, 0);
    }
    body->TerminalAt(0, 0, 0)->Position().y = bottom - 0.5;
    std::vector<Vector3> before;
    for (const Physics::Terminal& t : body->terminals)
        before.push_back(t.Position());

    pegs.Apply(body.get());

    for (size_t n = 0; n < before.size(); ++n)
    {
        const Physics::Terminal& t = body->terminals[n];
        EXPECT_EQ(t.Position().x, before[n].x);
        EXPECT_NEAR(t.Position().y, before[n].y + l.height + 100, 1e-9);
        EXPECT_EQ(t.Position().z, before[n].z);
        EXPECT_EQ(t.PreviousPosition(), t.Position());   // velocity cleared
    }

    // Lifted above the bottom line, the body stays where it is in the next step.
    const Vector3 lifted = body->terminals[0].Position();
    pegs.Apply(body.get());
    EXPECT_EQ(body->terminals[0].Position(), lifted);
}

TEST(PachinkoPegs, BodyExactlyOnTheBottomLineIsNotLifted)
{
    PachinkoPegs pegs;
    pegs.SetBoard(1000, 300, 40);
    auto body = force_test::MakeBlock(2, 1, 1, 10.0, Vector3(0, pegs.Layout().BottomLine(), 0));
    pegs.Apply(body.get());
    EXPECT_EQ(body->terminals[0].Position().y, pegs.Layout().BottomLine());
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
        const Vector3 d = body->terminals[0].Displacement();
        EXPECT_NEAR(d.x, c.displacement.x, 1e-9);
        EXPECT_NEAR(d.y, c.displacement.y, 1e-9);
        EXPECT_EQ(d.z, 0.0);
    }
}

}  // namespace demo_forces

// The testbed's engine variant, with the testbed's settings.
namespace testbed_forces {

using Physics::Vector3;
using testbed_force_test::MakeBlock;
using testbed_force_test::MakeLooseTerminals;

namespace {

const double kRowSpacing = std::sqrt(11718.75);

// The testbed scene's board: width 1000, height 800, depth 200.
Testbed::PachinkoPegs SceneBoard() {
    Testbed::PachinkoPegs pegs;
    pegs.SetBoard(1000, 800, 200);
    return pegs;
}

void ExpectNear(const Vector3& actual, const Vector3& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The centre of peg `column` of row `row` of the scene's board.
Vector3 PegOfSceneBoard(int row, int column) {
    const double x = row % 2 == 0 ? -562.5 + 125.0 * column : -500.0 + 125.0 * column;
    return Vector3(x, row * kRowSpacing - 4 * kRowSpacing, 0);
}

}  // namespace

TEST(TestbedPachinkoPegs, SceneBoardHoldsEightySixPegsInNineStaggeredRows) {
    testbed_force_test::EnsureForceMeshes();
    Testbed::PachinkoPegs pegs;
    pegs.Initialize(TestSceneManager(), 1000, 800, 200);
    const ForceGeometry::BoardLayout& l = pegs.Layout();

    EXPECT_EQ(l.width, 1000);
    EXPECT_NEAR(l.height, 866.025, 1e-3);
    EXPECT_NEAR(l.height, 8 * kRowSpacing, 1e-9);
    EXPECT_EQ(l.depth, 200);
    ASSERT_EQ(l.rows, 9);

    const std::vector<Vector3> centres = ForceGeometry::ObstacleCentres(l);
    ASSERT_EQ(centres.size(), 86u);
    size_t n = 0;
    for (int row = 0; row < 9; ++row) {
        const int count = row % 2 == 0 ? 10 : 9;
        for (int column = 0; column < count; ++column, ++n) {
            SCOPED_TRACE(::testing::Message() << "row " << row << " column " << column);
            const Vector3 expected = PegOfSceneBoard(row, column);
            EXPECT_DOUBLE_EQ(centres[n].x, expected.x);
            EXPECT_NEAR(centres[n].y, row * 108.253 - 433.013, 5e-3);
            EXPECT_NEAR(centres[n].y, expected.y, 1e-9);
            EXPECT_EQ(centres[n].z, -100);
        }
    }

    // The batch holds the pegs at their places, 14 across and as deep as the board.
    Ogre::SceneManager* scene = TestSceneManager();
    ASSERT_TRUE(scene->hasStaticGeometry("Pachinko pegs static geometry"));
    Ogre::AxisAlignedBox bounds;
    for (const auto& entry : scene->getStaticGeometry("Pachinko pegs static geometry")->getRegionIterator()) {
        const Ogre::StaticGeometry::Region* region = entry.second;
        Ogre::AxisAlignedBox box = region->getBoundingBox();
        box.setExtents(box.getMinimum() + region->getCentre(), box.getMaximum() + region->getCentre());
        bounds.merge(box);
    }
    EXPECT_NEAR(bounds.getMinimum().x, -569.5, 1e-3);
    EXPECT_NEAR(bounds.getMaximum().x, 569.5, 1e-3);
    EXPECT_NEAR(bounds.getMinimum().y, -433.013 - 7, 1e-3);
    EXPECT_NEAR(bounds.getMaximum().y, 433.013 + 7, 1e-3);
    EXPECT_NEAR(bounds.getMinimum().z, -200, 1e-3);
    EXPECT_NEAR(bounds.getMaximum().z, 0, 1e-3);
}

TEST(TestbedPachinkoPegs, BoxCorrectsOnlyTerminalsBeyondAFace) {
    // Above the contact zone (y = 600) only the side walls (x = +-562.5) and the front and back
    // (z = +-100) act.
    struct Case {
        const char* what;
        Vector3 at;
        Vector3 correction;
    };
    const Case cases[] = {
        {"inside", Vector3(100, 600, -30), Vector3(0, 0, 0)},
        {"on the right face", Vector3(562.5, 600, 0), Vector3(0, 0, 0)},
        {"on the left face", Vector3(-562.5, 600, 0), Vector3(0, 0, 0)},
        {"on the front face", Vector3(0, 600, 100), Vector3(0, 0, 0)},
        {"on the back face", Vector3(0, 600, -100), Vector3(0, 0, 0)},
        {"on an edge", Vector3(562.5, 600, -100), Vector3(0, 0, 0)},
        {"beyond the right", Vector3(570, 600, 0), Vector3(-7.5, 0, 0)},
        {"beyond the left", Vector3(-600, 600, 0), Vector3(37.5, 0, 0)},
        {"beyond the front", Vector3(0, 600, 100.5), Vector3(0, 0, -0.5)},
        {"beyond the back", Vector3(0, 600, -103), Vector3(0, 0, 3)},
        {"beyond a corner", Vector3(-563.5, 600, 101), Vector3(1, 0, -1)},
    };
    std::vector<Vector3> positions;
    for (const Case& c : cases) positions.push_back(c.at);
    auto body = MakeLooseTerminals(positions, 10.0);
    Testbed::PachinkoPegs pegs = SceneBoard();

    pegs.Apply(*body);

    for (size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].what);
        ExpectNear(body->terminals[n].displacement, cases[n].correction, 1e-12);
        EXPECT_EQ(body->terminals[n].position, cases[n].at);   // corrections are only queued
    }
}

TEST(TestbedPachinkoPegs, FallenBodyWrapsToTheTopAndRestartsFromRest) {
    Testbed::PachinkoPegs pegs = SceneBoard();
    const double bottom = pegs.Layout().BottomLine();
    ASSERT_NEAR(bottom, -533.013, 1e-3);
    // Three columns of terminals between peg columns, so nothing but the walls and gravity could
    // act after the wrap; the lowest row just below the bottom line, falling fast.
    auto body = MakeBlock(3, 2, 1, 10.0, Vector3(-541.25, bottom - 0.5, 0));
    const Vector3 fall(1, -7, 0);
    for (Testbed::Terminal& t : body->terminals) t.previousPosition = t.position - fall;
    std::vector<Vector3> before;
    for (const Testbed::Terminal& t : body->terminals) before.push_back(t.position);

    Testbed::GravityForce gravity(Vector3(0, -0.1, 0));
    Testbed::World world;
    world.bodies.push_back(body.get());
    world.AddEnvironmentForce(&pegs);
    world.AddEnvironmentForce(&gravity);
    world.Update();

    for (size_t n = 0; n < before.size(); ++n) {
        SCOPED_TRACE(n);
        const Testbed::Terminal& t = body->terminals[n];
        // Predicted by its old velocity, lifted by the board's height plus 100 as a whole ...
        ExpectNear(t.position, before[n] + fall + Vector3(0, 966.025 - 0.1, 0), 1e-3);
        ExpectNear(t.position, before[n] + fall + Vector3(0, pegs.Layout().height + 100 - 0.1, 0));
        // ... and from there moved only by the gravity added after the pegs: the fall is gone.
        ExpectNear(t.position - t.previousPosition, Vector3(0, -0.1, 0));
    }
}

TEST(TestbedPachinkoPegs, RefusesAnImpossibleBoardAndKeepsItsLayout) {
    // Rows and columns of a board this size overflow an int: refused before any layout is made,
    // as a negative size is.
    Testbed::PachinkoPegs pegs = SceneBoard();
    EXPECT_THROW(pegs.SetBoard(1e30, 1e30, 200), Physics::PhysicsException);
    EXPECT_THROW(pegs.SetBoard(1000, -800, 200), Physics::PhysicsException);
    EXPECT_EQ(pegs.Layout().columns, 9);
    EXPECT_EQ(pegs.Layout().rows, 9);
    EXPECT_NEAR(pegs.Layout().height, 866.025, 1e-3);
}

TEST(TestbedPachinkoPegs, BodyExactlyOnTheBottomLineStaysWhereItIs) {
    Testbed::PachinkoPegs pegs = SceneBoard();
    auto body = MakeBlock(2, 1, 1, 10.0, Vector3(0, pegs.Layout().BottomLine(), 0));
    pegs.Apply(*body);
    for (const Testbed::Terminal& t : body->terminals) EXPECT_EQ(t.position.y, pegs.Layout().BottomLine());
}

TEST(TestbedPachinkoPegs, PegContactMovesTheStruckTerminalsWholeRegion) {
    // Spacing 30: contact distance 15 + 7 = 22. A row of four terminals along x with regions
    // reaching one cell to each side; only terminal 1 overlaps the peg, 10 from its centre.
    const Vector3 peg = PegOfSceneBoard(4, 5);
    auto body = MakeBlock(4, 1, 1, 30.0, peg + Vector3(-24, 8, 0), 2);
    ASSERT_EQ(body->terminals[1].position, peg + Vector3(6, 8, 0));
    Testbed::PachinkoPegs pegs = SceneBoard();

    pegs.Apply(*body);

    // Onto the contact circle along (6, 8) / 10: c = (0.6, 0.8) * 22 - (6, 8).
    const Vector3 c(7.2, 9.6, 0);
    ExpectNear(body->terminals[1].displacement, c);
    ExpectNear(body->terminals[0].displacement, c * 0.75);
    ExpectNear(body->terminals[2].displacement, c * 0.75);
    // Terminal 3 is not in the struck terminal's region.
    EXPECT_EQ(body->terminals[3].displacement, Vector3(0, 0, 0));
}

TEST(TestbedPachinkoPegs, OverlapsOfNeighboursAddUp) {
    // Both terminals of a two-terminal region overlap one peg from opposite sides; each gets its
    // own full push plus three quarters of the other's.
    const Vector3 peg = PegOfSceneBoard(3, 2);
    auto body = MakeBlock(2, 1, 1, 10.0, peg + Vector3(-5, 0, 0), 2);
    Testbed::PachinkoPegs pegs = SceneBoard();

    pegs.Apply(*body);

    // Contact distance 12: each is 5 from the centre and goes out by 7.
    ExpectNear(body->terminals[0].displacement, Vector3(-7 + 0.75 * 7, 0, 0));
    ExpectNear(body->terminals[1].displacement, Vector3(7 - 0.75 * 7, 0, 0));
}

TEST(TestbedPachinkoPegs, OnlyPegsStandingOnTheBoardAreStruck) {
    // Beyond the right-hand wall the board's arithmetic names peg positions at x = 625 (odd
    // rows) and 687.5 (even rows) where no peg stands: only the wall may act there.
    struct Case {
        const char* what;
        Vector3 at;
    };
    const Case cases[] = {
        {"on the missing peg of an odd row", Vector3(625, PegOfSceneBoard(1, 0).y, 0)},
        {"beside the missing peg of an odd row", Vector3(628, PegOfSceneBoard(3, 0).y + 4, 0)},
        {"on the missing peg of an even row", Vector3(687.5, PegOfSceneBoard(2, 0).y, 0)},
        {"beside the missing peg of an even row", Vector3(683, PegOfSceneBoard(6, 0).y - 5, 0)},
    };
    std::vector<Vector3> positions;
    for (const Case& c : cases) positions.push_back(c.at);
    auto body = MakeLooseTerminals(positions, 10.0);
    Testbed::PachinkoPegs pegs = SceneBoard();

    pegs.Apply(*body);

    for (size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].what);
        ExpectNear(body->terminals[n].displacement, Vector3(562.5 - cases[n].at.x, 0, 0), 1e-12);
    }
}

TEST(TestbedPachinkoPegs, TerminalOnAPegCentreIsPushedOntoTheContactCircle) {
    // No direction to push in: whichever is taken, the push is finite, in the board's plane and
    // puts the terminal on the contact circle, and its region moves along.
    // Spacing 30: contact distance 22; terminal 1 sits outside it, in terminal 0's region.
    const Vector3 peg = PegOfSceneBoard(5, 4);
    auto body = MakeBlock(2, 1, 1, 30.0, peg, 2);
    ASSERT_EQ(body->terminals[0].position, peg);
    Testbed::PachinkoPegs pegs = SceneBoard();

    pegs.Apply(*body);

    const Vector3 c = body->terminals[0].displacement;
    ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    EXPECT_EQ(c.z, 0.0);
    EXPECT_NEAR(std::hypot(c.x, c.y), 22.0, 1e-9);
    ExpectNear(body->terminals[1].displacement, c * 0.75);
}

TEST(TestbedPachinkoPegs, PegsAreTestedOnlyStrictlyInsideTheContactZone) {
    // Spacing 100: contact distance 57 reaches past the 54.1 between a row and the zone's edge.
    // Below the bottom row a terminal still maps onto that row, so only the zone keeps it out.
    Testbed::PachinkoPegs pegs = SceneBoard();
    const ForceGeometry::BoardLayout& l = pegs.Layout();
    const double edge = l.height / 2 + l.rowSpacing / 2;
    ASSERT_NEAR(edge, 487.14, 1e-2);
    struct Case {
        const char* what;
        double y;
        bool pushed;
    };
    const Case cases[] = {
        {"on the lower edge", -edge, false},
        {"just inside the lower edge", -edge + 0.01, true},
        {"just inside the upper edge", edge - 0.01, true},
        {"on the upper edge", edge, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Above peg 3 of the bottom or the top row (both even).
        auto body = MakeLooseTerminals({Vector3(PegOfSceneBoard(0, 3).x, c.y, 0)}, 100.0);
        pegs.Apply(*body);
        const Vector3 d = body->terminals[0].displacement;
        EXPECT_EQ(d.x, 0.0);
        if (c.pushed)
            EXPECT_NEAR(std::fabs(d.y), 57 - (edge - 0.01 - l.height / 2), 1e-6);
        else
            EXPECT_EQ(d.y, 0.0);
    }
}

}  // namespace testbed_forces
