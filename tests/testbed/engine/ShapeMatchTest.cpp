// Shapes the testbed's shape matching keeps, restores or leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestbedEngineSupport.h"
#include "testbed/engine/Body.h"
#include "testbed/engine/World.h"

using Physics::Matrix3;
using Physics::Vector3;
using Testbed::Body;
using Testbed::Terminal;
using namespace TestbedEngineTest;

namespace {

std::vector<Vector3> Positions(const Body& body) {
    std::vector<Vector3> out;
    for (const Terminal& t : body.terminals) out.push_back(t.position);
    return out;
}

double WorstDistance(const Body& body, const std::vector<Vector3>& expected) {
    double worst = 0.0;
    for (size_t a = 0; a < expected.size(); ++a)
        worst = std::max(worst, (body.terminals[a].position - expected[a]).Length());
    return worst;
}

}  // namespace

// With w = 1 each region is its own terminal, so the goal is wherever the terminal already is.
TEST(TestbedShapeMatch, FilterWidthOneKeepsAnyShape) {
    auto body = MakeBody(4, 3, 2, 1);
    Jiggle(*body, 4.0);
    const std::vector<Vector3> before = Positions(*body);
    body->ShapeMatch();
    EXPECT_LT(WorstDistance(*body, before), 1e-12);
}

// A lone terminal has no links: a zero gradient, the identity rotation, and it keeps moving
// with the velocity it has plus whatever forces add.
TEST(TestbedShapeMatch, SingleTerminalMovesOnlyByInertiaAndForces) {
    auto body = MakeBody(1, 1, 1, 3, nullptr, Vector3(10, 10, 10), Vector3(5, 6, 7));
    Terminal& t = body->terminals[0];
    t.previousPosition = t.position - Vector3(1, 2, 3);
    t.hasPreviousPosition = true;
    ConstantPush push(Vector3(0, -0.5, 0));
    Testbed::World world;
    world.bodies.push_back(body.get());
    world.AddEnvironmentForce(&push);
    Vector3 expected = t.position, velocity(1, 2, 3);
    for (int step = 0; step < 4; ++step) {
        world.Update();
        velocity += Vector3(0, -0.5, 0);
        expected += velocity;
        EXPECT_LT((t.position - expected).Length(), 1e-12) << "step " << step;
    }
    EXPECT_EQ(t.deformationGradient, Matrix3::Zero());
    EXPECT_EQ(t.OwnRegion().rotation, Matrix3());
}

// A row along x has only x links: every gradient's y and z columns are zero, and every region
// rotation gets the unit y and z axes in their place, however the row is turned.
TEST(TestbedShapeMatch, RowAlongXGetsUnitYAndZColumns) {
    auto body = MakeBody(5, 1, 1, 2);
    PlaceRigidly(*body, AxisAngle(Vector3(0, 0, 1), 0.5), Vector3());
    body->ShapeMatch();
    for (const Terminal& t : body->terminals) {
        EXPECT_EQ(t.deformationGradient.Column(1), Vector3());
        EXPECT_EQ(t.deformationGradient.Column(2), Vector3());
        const Matrix3& r = t.OwnRegion().rotation;
        EXPECT_EQ(r.Column(1), Vector3(0, 1, 0));
        EXPECT_EQ(r.Column(2), Vector3(0, 0, 1));
        EXPECT_NEAR(r.Column(0).Length(), 1.0, 1e-12);
    }
}

// A body at rest, or turned rigidly about any axis and left at rest, stays where it is step
// after step, for every width, on a lattice with a notch and a hole.
TEST(TestbedShapeMatch, RestingAndRigidlyRotatedBodiesStayPut) {
    auto occupied = [](int i, int j, int k) { return !(i == 3 && j == 2) && !(i == 1 && j == 1 && k == 1); };
    const Matrix3 turns[] = {Matrix3(), AxisAngle(Vector3(1, 2, 3), 0.9), AxisAngle(Vector3(0, 1, 0), 3.0)};
    for (int w = 1; w <= 4; ++w)
        for (const Matrix3& turn : turns) {
            SCOPED_TRACE("filterWidth " + std::to_string(w));
            auto body = MakeBody(4, 3, 3, w, occupied, Vector3(10, 10, 10), Vector3(-20, 50, 3));
            PlaceRigidly(*body, turn, Vector3(7, -3, 2));
            const std::vector<Vector3> before = Positions(*body);
            Testbed::World world;
            world.bodies.push_back(body.get());
            for (int step = 0; step < 5; ++step) world.Update();
            EXPECT_LT(WorstDistance(*body, before), 1e-9);
        }
}

// Whether a rigid turn survives depends on the axes the regions have links along: a region
// without links along an axis matches it with the unit axis, so members offset from each other
// along such an axis are pulled back towards their rest orientation. A flat plate (x and y
// links) and a row (x links, and x offsets only) keep any turn; two parallel rows with an
// empty row between them (x links, y offsets) and two unlinked terminals within each other's
// reach do not.
TEST(TestbedShapeMatch, RotationIsKeptOnlyAlongLinkedAxes) {
    struct Case {
        const char* what;
        int w, h, d, filterWidth;
        bool (*occupied)(int, int, int);
        bool kept;
    };
    const Case cases[] = {
        {"flat plate", 3, 3, 1, 2, [](int, int, int) { return true; }, true},
        {"row", 4, 1, 1, 2, [](int, int, int) { return true; }, true},
        {"parallel rows", 4, 3, 1, 3, [](int, int j, int) { return j != 1; }, false},
        {"unlinked pair", 3, 1, 1, 3, [](int i, int, int) { return i != 1; }, false},
    };
    const Matrix3 turn = AxisAngle(Vector3(0.3, -0.2, 1), 0.7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto body = MakeBody(c.w, c.h, c.d, c.filterWidth, c.occupied);
        PlaceRigidly(*body, turn, Vector3());
        const std::vector<Vector3> before = Positions(*body);
        body->ShapeMatch();
        if (c.kept)
            EXPECT_LT(WorstDistance(*body, before), 1e-9);
        else
            EXPECT_GT(WorstDistance(*body, before), 1.0);
    }
}

// Two unlinked terminals 20 apart within each other's reach have zero gradients, so both
// regions take the identity: the pair snaps back to its rest orientation about its centroid
// in one step.
TEST(TestbedShapeMatch, UnlinkedPairSnapsBackToRestOrientation) {
    auto body = MakeBody(3, 1, 1, 3, [](int i, int, int) { return i != 1; });
    PlaceRigidly(*body, AxisAngle(Vector3(0, 0, 1), 1.2), Vector3(3, 4, 5));
    const Vector3 centroid = (body->terminals[0].position + body->terminals[1].position) * 0.5;
    body->ShapeMatch();
    EXPECT_LT((body->terminals[0].position - (centroid - Vector3(10, 0, 0))).Length(), 1e-12);
    EXPECT_LT((body->terminals[1].position - (centroid + Vector3(10, 0, 0))).Length(), 1e-12);
}

// A stretch is pulled back but not undone in one step: the end terminals of a stretched bar
// move inward, and repeated steps bring the length back towards its rest length.
TEST(TestbedShapeMatch, StretchedBodyRelaxesTowardsItsRestShape) {
    auto body = MakeBody(7, 3, 3, 2);
    for (Terminal& t : body->terminals) {
        t.position.x *= 1.1;
        t.previousPosition = t.position;
        t.hasPreviousPosition = true;
    }
    auto length = [&] {
        return body->TerminalAt(6, 1, 1)->position.x - body->TerminalAt(0, 1, 1)->position.x;
    };
    EXPECT_NEAR(length(), 66.0, 1e-12);
    body->ShapeMatch();
    const double afterOne = length();
    EXPECT_LT(afterOne, 66.0 - 1e-3);
    EXPECT_GT(afterOne, 60.0);
    // Shape matching alone, without prediction: no velocity carries the ends past rest.
    for (int step = 0; step < 200; ++step) body->ShapeMatch();
    EXPECT_NEAR(length(), 60.0, 0.5);
}
