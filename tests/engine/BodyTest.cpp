/*
 * Checks how a Body turns its settings and occupancy grid into linked terminals, and how those
 * terminals move in a step. The tests set dimensions first, then cells and settings, then call
 * Build once, either through MakeBody or by hand where a setting must be wrong or a failure
 * caught. Later tests call the step's parts directly or let a World run them. Most comparisons are
 * exact, since the lattice coordinates used are products of small indices and spacings. The last
 * test covers the rest shape that bodies of equal lattices hold in common.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Body.h"
#include "EngineTestSupport.h"
#include "PhysicsException.h"
#include "World.h"

using EngineTest::MakeBody;
using Physics::Body;
using Physics::Terminal;
using Physics::Vector3;

// The neighborhood width of 2 reaches past the body on every side, so this also checks that
// missing cells add nothing to the region. The origin shows up in the position but not in the rest
// lengths.
TEST(BodyBuild, SingleCellIsAnUnlinkedSurfaceTerminalAtTheOrigin) {
    auto body = MakeBody(1, 1, 1, 2, Vector3(10, 10, 10), Vector3(5, -3, 2));
    ASSERT_EQ(body->terminals.size(), 1u);
    const Terminal& t = body->terminals[0];
    for (const Terminal* n : t.Neighbors()) EXPECT_EQ(n, nullptr);
    for (int d = 0; d < Physics::kDirectionCount; ++d) EXPECT_FALSE(t.HadNeighbor(d));
    EXPECT_TRUE(t.surface);
    EXPECT_EQ(t.AxisRestLength(), Vector3());
    EXPECT_EQ(t.Position(), Vector3(5, -3, 2));
    EXPECT_EQ(t.Mass(), 1.0);  // alone in its region
    EXPECT_EQ(&t.OwnRegion(), &body->regions[0]);
}

// The three spacings differ so that a mix-up of axes changes a number. With 3 cells a side, cell
// (i, j, k) has index 9i + 3j + k, which puts (0, 1, 0) at 3 and (1, 0, 0) at 9.
TEST(BodyBuild, LatticeOrderLinksAndRestLengths) {
    auto body = MakeBody(3, 3, 3, 1, Vector3(10, 20, 30), Vector3(100, 0, 0));
    ASSERT_EQ(body->terminals.size(), 27u);
    ASSERT_EQ(body->terminalList.size(), 27u);
    // k varies fastest, then j, then i.
    const Terminal& second = body->terminals[1];
    EXPECT_EQ(second.latticeIndex.i, 0);
    EXPECT_EQ(second.latticeIndex.j, 0);
    EXPECT_EQ(second.latticeIndex.k, 1);
    EXPECT_EQ(body->terminalList[1], &second);
    EXPECT_EQ(body->terminals[3].latticeIndex.j, 1);
    EXPECT_EQ(body->terminals[9].latticeIndex.i, 1);
    for (size_t n = 0; n < 27; ++n) {
        // The pointer list, the array and the lattice lookup must agree on the same objects,
        // because callers move freely between them.
        EXPECT_EQ(body->terminalList[n], &body->terminals[n]);
        EXPECT_EQ(body->TerminalAt(body->terminals[n].latticeIndex.i, body->terminals[n].latticeIndex.j,
                                   body->terminals[n].latticeIndex.k),
                  &body->terminals[n]);
    }

    const Terminal* centre = body->TerminalAt(1, 1, 1);
    ASSERT_NE(centre, nullptr);
    EXPECT_FALSE(centre->surface);
    // An axis rest length sums the links on both sides: the centre has two per axis, so 2 * 10, 2
    // * 20 and 2 * 30. The corner below has one per axis and gets half of that.
    EXPECT_EQ(centre->AxisRestLength(), Vector3(20, 40, 60));
    // The rest position leaves out the origin; the current position adds its 100 along x.
    EXPECT_EQ(centre->RestPosition(), Vector3(10, 20, 30));
    EXPECT_EQ(centre->Position(), Vector3(110, 20, 30));
    // Neighbours in the order of the direction numbers: +x, -x, +y, -y, +z, -z.
    const int dirs[6][3] = {{2, 1, 1}, {0, 1, 1}, {1, 2, 1}, {1, 0, 1}, {1, 1, 2}, {1, 1, 0}};
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(centre->Neighbor(d), body->TerminalAt(dirs[d][0], dirs[d][1], dirs[d][2])) << d;
        EXPECT_TRUE(centre->HadNeighbor(d));
        // Both ends of a link point at each other.
        EXPECT_EQ(centre->Neighbor(d)->Neighbor(Physics::Opposite(d)), centre);
    }

    const Terminal* corner = body->TerminalAt(2, 0, 2);
    EXPECT_TRUE(corner->surface);
    EXPECT_EQ(corner->Neighbor(Physics::kPlusX), nullptr);
    EXPECT_EQ(corner->Neighbor(Physics::kMinusX), body->TerminalAt(1, 0, 2));
    EXPECT_EQ(corner->Neighbor(Physics::kMinusY), nullptr);
    EXPECT_EQ(corner->Neighbor(Physics::kPlusY), body->TerminalAt(2, 1, 2));
    EXPECT_EQ(corner->Neighbor(Physics::kPlusZ), nullptr);
    EXPECT_EQ(corner->AxisRestLength(), Vector3(10, 20, 30));

    // One past either end of the valid range 0 to 2 gives null, the same answer as for an empty
    // cell.
    EXPECT_EQ(body->TerminalAt(3, 0, 0), nullptr);   // outside
    EXPECT_EQ(body->TerminalAt(-1, 0, 0), nullptr);
}

// Links join adjacent cells only. The two ends are 20 apart with nothing between them, so neither
// gets a neighbour or any rest length along x.
TEST(BodyBuild, HolesAreNotLinked) {
    // A 3 x 1 x 1 row with its middle cell empty: two unlinked terminals.
    auto body = MakeBody(3, 1, 1, 1, Vector3(10, 10, 10), Vector3(),
                         [](int i, int, int) { return i != 1; });
    ASSERT_EQ(body->terminals.size(), 2u);
    EXPECT_EQ(body->TerminalAt(1, 0, 0), nullptr);
    for (const Terminal& t : body->terminals) {
        for (const Terminal* n : t.Neighbors()) EXPECT_EQ(n, nullptr);
        EXPECT_EQ(t.AxisRestLength().x, 0.0);
        EXPECT_EQ(t.RegionCount(), 1);
    }
}

TEST(BodyBuild, RadiusSurfaceCollisionsAndFracturingFromTheSettings) {
    struct Case {
        Vector3 spacing;
        double radius;
        bool surfaceCollisions;
    };
    // The smallest of the three spacings decides. At 10 or more the radius is half of it and
    // surface collisions are on (12 gives 6); in the rows below 10 the radius is the whole spacing
    // and they are off (4 gives 4).
    const Case cases[] = {
        {Vector3(12, 20, 30), 6, true},
        {Vector3(4, 20, 30), 4, false},
        {Vector3(20, 10, 30), 5, true},
        {Vector3(9.5, 9.5, 9.5), 9.5, false},
    };
    for (const Case& c : cases) {
        auto body = MakeBody(2, 2, 1, 1, c.spacing);
        for (const Terminal& t : body->terminals) EXPECT_EQ(t.Radius(), c.radius);
        EXPECT_EQ(body->surfaceCollisions, c.surfaceCollisions);
    }

    struct Settings { double min, max, angle; bool fracturing; };
    const Settings settings[] = {{0, 0, 0, false}, {0, 1.5, 0, true}, {0.5, 0, 0, true}, {0, 0, 6.5, true}};
    for (const Settings& s : settings) {
        Body body;
        body.SetDimensions(1, 1, 1);
        body.terminalGrid[0][0][0] = true;
        // Starts from the opposite of the expected value, so the test passes only if Build derives
        // the flag itself. One nonzero limit is enough to turn it on.
        body.fracturing = !s.fracturing;
        body.restLengthMultMin = s.min;
        body.restLengthMultMax = s.max;
        body.angleDifMax = s.angle;
        body.Build();
        EXPECT_EQ(body.fracturing, s.fracturing);
    }
}

TEST(BodyBuild, RejectsBadConfiguration) {
    // Just outside the accepted range on both sides, and far outside it; 0 and 11 further down are
    // the accepted ends.
    for (int width : {-1, 12, 100}) {
        Body body;
        body.SetDimensions(2, 1, 1);
        body.terminalGrid[0][0][0] = body.terminalGrid[1][0][0] = true;
        body.neighborhoodWidth = width;
        try {
            body.Build();
            ADD_FAILURE() << "width " << width << " accepted";
        } catch (const Physics::PhysicsException& e) {
            EXPECT_NE(std::string(e.what()).find("neighborhoodWidth"), std::string::npos);
        }
        // The width has to be checked before any terminal is made, so a rejected body is not left
        // half built.
        EXPECT_TRUE(body.terminals.empty());  // nothing was built
    }
    for (int width : {0, 11}) {
        Body body;
        body.SetDimensions(2, 1, 1);
        body.neighborhoodWidth = width;
        EXPECT_NO_THROW(body.Build());
    }

    Body negative;
    // A negative size is refused as soon as it is set, before Build is reached.
    EXPECT_THROW(negative.SetDimensions(2, -1, 1), Physics::PhysicsException);

    Body twice;
    twice.SetDimensions(1, 1, 1);
    twice.terminalGrid[0][0][0] = true;
    twice.Build();
    const Terminal* first = &twice.terminals[0];
    // Links and the terminal list hold addresses inside the terminal array. A second Build that
    // refilled the array could leave them dangling, so it must throw before touching anything.
    EXPECT_THROW(twice.Build(), Physics::PhysicsException);
    EXPECT_EQ(&twice.terminals[0], first);  // pointers into the body stay valid

    Body unsized;  // sizes set without the grids
    // Sizes written directly leave the grid empty, and Build would index past its end if it
    // trusted them.
    unsized.width = unsized.height = unsized.depth = 2;
    EXPECT_THROW(unsized.Build(), Physics::PhysicsException);
}

// A blueprint with no occupied cell is valid input: Build and a full world step must both get
// through without a terminal to work on.
TEST(BodyBuild, EmptyBlueprintBuildsAndSteps) {
    Body body;
    body.SetDimensions(4, 4, 4);
    body.neighborhoodWidth = 3;
    body.Build();
    EXPECT_TRUE(body.terminals.empty());
    // The world is given the body's address, so the body is declared first and outlives it.
    Physics::World world;
    world.AddBody(&body);
    world.Update();
    EXPECT_EQ(world.grid.cellSize, 0.0);
}

TEST(BodyBuild, RelinkRestoresCutLinks) {
    auto body = MakeBody(3, 1, 1, 1);
    Terminal* a = body->TerminalAt(0, 0, 0);
    Terminal* b = body->TerminalAt(1, 0, 0);
    // Unlink clears one end only, so a full cut takes a call on each side.
    a->Unlink(Physics::kPlusX);
    b->Unlink(Physics::kMinusX);
    a->broken = b->broken = true;
    // The middle terminal starts with 20 along x, and losing one link leaves 10. Relinking must
    // compute the sum afresh: adding both links to what is left would give 30 instead of 20.
    body->axisRestLengths[b->index].x = 10;
    for (Terminal& t : body->terminals) body->LinkTerminal(&t);
    EXPECT_EQ(a->Neighbor(Physics::kPlusX), b);
    EXPECT_EQ(b->Neighbor(Physics::kMinusX), a);
    EXPECT_FALSE(a->broken);
    EXPECT_FALSE(b->broken);
    EXPECT_EQ(b->AxisRestLength().x, 20.0);
    EXPECT_TRUE(b->surface);  // left as Build set it
}

// Velocity is not stored but implied by the current position minus the previous one.
TEST(BodyStep, PredictAndApplyDisplacements) {
    auto body = MakeBody(2, 1, 1, 1);
    Terminal& t = body->terminals[1];
    const Vector3 start = t.Position();
    body->Predict();  // no previous position yet: stays
    EXPECT_EQ(t.Position(), start);
    EXPECT_EQ(t.PreviousPosition(), start);
    EXPECT_TRUE(t.HasPreviousPosition());
    // The displacement moves the position and leaves the previous one at the start, so it also
    // becomes velocity: the next Predict moves by (1, 2, 3) again and ends at (2, 4, 6) from the
    // start. It must be zeroed once applied, or the following step would add it twice.
    t.Displacement() = Vector3(1, 2, 3);
    body->ApplyDisplacements();
    EXPECT_EQ(t.Position(), start + Vector3(1, 2, 3));
    EXPECT_EQ(t.Displacement(), Vector3());
    body->Predict();  // keeps the implied velocity
    EXPECT_EQ(t.Position(), start + Vector3(2, 4, 6));
    EXPECT_EQ(t.PreviousPosition(), start + Vector3(1, 2, 3));
}

TEST(BodyStep, StepsLeaveTheTerminalRecordsAsTheyWere) {
    // What a step sweeps lives apart from the records, so a step that cuts no link (no
    // fracture here) writes nothing of them: a record's bytes before and after many steps of
    // pushing, colliding and shape matching are the same.
    auto body = MakeBody(5, 4, 3, 2, Vector3(10, 10, 10), Vector3(), nullptr, false,
                         [](Body& b) { b.collisionsEnabled = true; });
    Physics::World world;
    world.AddBody(body.get());
    EngineTest::ConstantPush push(Vector3(0.5, -1.0, 0.25));
    world.AddEnvironmentForce(&push);
    // Comparing raw bytes covers every field of the record, including ones added later, without
    // naming them.
    const size_t bytes = body->terminals.size() * sizeof(Terminal);
    std::vector<unsigned char> before(bytes);
    std::memcpy(before.data(), body->terminals.data(), bytes);
    for (int step = 0; step < 20; ++step) world.Update();
    EXPECT_EQ(std::memcmp(before.data(), body->terminals.data(), bytes), 0);
}

// Bodies built from one lattice (size, occupancy, spacing) hold one rest shape, wherever they
// stand and whatever their other settings; any difference in the lattice gives a shape of its
// own, and a shape is let go once no body holds it. A body that shares still steps as one with a
// shape of its own would: the positions are the same values.
TEST(BodyBuild, BodiesOfOneLatticeShareTheirRestShape) {
    // Leaves out one corner cell, giving 59 terminals out of 60.
    auto notchedCorner = [](int i, int j, int k) { return !(i == 0 && j == 0 && k == 0); };
    auto a = MakeBody(3, 4, 5, 1, Vector3(10, 10, 10), Vector3(), notchedCorner);
    // Differs from the first body in neighborhood width, origin and full shape matching, none of
    // which is part of the lattice.
    auto b = MakeBody(3, 4, 5, 2, Vector3(10, 10, 10), Vector3(100, 50, -20), notchedCorner, true);
    EXPECT_EQ(a->restShape, b->restShape);
    EXPECT_EQ(a->restPositions, b->restPositions);
    // Exactly two owners: whatever finds the shape for the second body must not own it, or the
    // shape would outlive its bodies.
    EXPECT_EQ(a->restShape.use_count(), 2);

    // Each row changes one thing about the lattice. The spacing is matched to the last bit, with
    // no tolerance. The moved notch and the swapped size both keep 59 terminals, so a match on the
    // count alone would wrongly share.
    struct Case {
        const char* what;
        int w, h, d;
        Vector3 spacing;
        std::function<bool(int, int, int)> occupied;
    } others[] = {
        {"another spacing", 3, 4, 5, Vector3(10, 10, 12), notchedCorner},
        {"a spacing off in the last bit", 3, 4, 5, Vector3(10, 10, std::nextafter(10.0, 11.0)), notchedCorner},
        {"another occupied cell", 3, 4, 5, Vector3(10, 10, 10), [](int i, int j, int k) { return !(i == 2 && j == 3 && k == 4); }},
        {"every cell occupied", 3, 4, 5, Vector3(10, 10, 10), nullptr},
        {"another size", 3, 5, 4, Vector3(10, 10, 10), notchedCorner},
    };
    for (const Case& c : others) {
        auto other = MakeBody(c.w, c.h, c.d, 1, c.spacing, Vector3(), c.occupied);
        EXPECT_NE(other->restShape, a->restShape) << c.what;
        // Stops the test here if the sizes differ, before rest positions are read by terminal.
        ASSERT_EQ(other->terminals.size(), other->restShape->positions.size()) << c.what;
        for (const Terminal& t : other->terminals) {
            const Vector3 expected(t.latticeIndex.i * c.spacing.x, t.latticeIndex.j * c.spacing.y,
                                   t.latticeIndex.k * c.spacing.z);
            ASSERT_EQ(t.RestPosition(), expected) << c.what;
        }
    }

    // A weak pointer watches the shape without keeping it alive. Releasing the first body leaves
    // the second as owner; releasing that one ends the shape.
    std::weak_ptr<const Physics::RestShape> shared = a->restShape;
    a.reset();
    EXPECT_FALSE(shared.expired());
    b.reset();
    EXPECT_TRUE(shared.expired());
    // The same lattice built after the shape is gone must get a new one, with this body as its
    // sole owner.
    auto c = MakeBody(3, 4, 5, 1, Vector3(10, 10, 10), Vector3(), notchedCorner);
    EXPECT_EQ(c->restShape.use_count(), 1);
}
