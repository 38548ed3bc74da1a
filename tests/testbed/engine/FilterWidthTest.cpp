// Body::SetFilterWidth on a body in motion: the body it leaves is the one Build makes at the new
// width with the same motion, its terminals and regions stay where they were in memory, and a
// width it refuses changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "PhysicsException.h"
#include "TestbedEngineSupport.h"
#include "ThreadCount.h"
#include "testbed/engine/Body.h"
#include "testbed/engine/World.h"

using Physics::Matrix3;
using Physics::Vector3;
using Testbed::Body;
using Testbed::LatticeShape;
using Testbed::NodeShape;
using Testbed::Region;
using Testbed::Terminal;
using namespace TestbedEngineTest;

namespace {

// A 6 x 5 x 4 box with a notch and a hole, so windows are clipped and bars stand on empty cells.
bool Notched(int i, int j, int k) { return !(i > 3 && k == 3) && !(i == 2 && j == 2 && k == 1); }

std::unique_ptr<Body> MakeNotched(int filterWidth) {
    return MakeBody(6, 5, 4, filterWidth, Notched, Vector3(10, 12, 9), Vector3(3, 40, -2));
}

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A few steps under gravity and wind from a jiggled start: every terminal has a previous
// position, a gradient and a velocity of its own.
void Shake(Body& body, int steps) {
    Jiggle(body, 1.5, 5);
    ConstantPush gravity(Vector3(0, -0.1, 0)), wind(Vector3(0.04, 0, -0.03));
    Testbed::World world;
    world.bodies.push_back(&body);
    world.AddEnvironmentForce(&gravity);
    world.AddEnvironmentForce(&wind);
    for (int s = 0; s < steps; ++s) world.Update();
}

// Gives `to` the motion of `from`, terminal by terminal (the same occupancy in the same order).
void CopyMotion(const Body& from, Body& to) {
    ASSERT_EQ(from.terminals.size(), to.terminals.size());
    for (size_t n = 0; n < from.terminals.size(); ++n) {
        const Terminal& a = from.terminals[n];
        Terminal& b = to.terminals[n];
        b.position = a.position;
        b.previousPosition = a.previousPosition;
        b.hasPreviousPosition = a.hasPreviousPosition;
        b.displacement = a.displacement;
        b.deformationGradient = a.deformationGradient;
    }
}

// The shape of the body's definition at width w, made afresh rather than found among those
// bodies hold.
std::shared_ptr<const LatticeShape> FreshShape(const Body& body, int32_t w) {
    return LatticeShape::Make(
        Testbed::LatticeDefinition{body.width, body.height, body.depth, &body.terminalGrid, body.terminalSpacing, w});
}

bool SameNode(const NodeShape& x, const NodeShape& y) {
    return x.firstChild == y.firstChild && x.childCount == y.childCount && x.firstParent == y.firstParent &&
           x.parentCount == y.parentCount && SameBits(x.mass, y.mass) && SameBits(x.inverseMass, y.inverseMass) &&
           SameBits(x.parentShare, y.parentShare) && SameBits(x.restPosition, y.restPosition) &&
           x.latticeIndex.i == y.latticeIndex.i && x.latticeIndex.j == y.latticeIndex.j &&
           x.latticeIndex.k == y.latticeIndex.k;
}

template <typename T>
bool SameList(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Every node, link, share, rest position, member and order along x of the two shapes is alike,
// bit for bit.
void ExpectSameShape(const LatticeShape& a, const LatticeShape& b) {
    EXPECT_EQ(a.filterWidth, b.filterWidth);
    EXPECT_TRUE(SameList(a.restPositions, b.restPositions));
    EXPECT_TRUE(SameList(a.neighbors, b.neighbors));
    EXPECT_TRUE(SameList(a.axisRestLengths, b.axisRestLengths));
    EXPECT_TRUE(SameList(a.terminalShares, b.terminalShares));
    EXPECT_TRUE(SameList(a.firstTerminalParent, b.firstTerminalParent));
    EXPECT_TRUE(SameList(a.terminalParents, b.terminalParents));
    for (const auto& kind : {std::make_pair(&a.bars, &b.bars), std::make_pair(&a.plates, &b.plates),
                             std::make_pair(&a.regions, &b.regions)}) {
        ASSERT_EQ(kind.first->size(), kind.second->size());
        for (size_t n = 0; n < kind.first->size(); ++n) EXPECT_TRUE(SameNode((*kind.first)[n], (*kind.second)[n])) << n;
    }
    EXPECT_TRUE(SameList(a.barChildren, b.barChildren));
    EXPECT_TRUE(SameList(a.plateChildren, b.plateChildren));
    EXPECT_TRUE(SameList(a.regionChildren, b.regionChildren));
    EXPECT_TRUE(SameList(a.barParents, b.barParents));
    EXPECT_TRUE(SameList(a.plateParents, b.plateParents));
    EXPECT_TRUE(SameList(a.firstMember, b.firstMember));
    EXPECT_TRUE(SameList(a.members, b.members));
    EXPECT_TRUE(SameList(a.platesAlongX, b.platesAlongX));
    EXPECT_TRUE(SameList(a.regionsAlongX, b.regionsAlongX));
    EXPECT_TRUE(SameList(a.cellTerminals, b.cellTerminals));
    EXPECT_TRUE(SameList(a.cellBars, b.cellBars));
    EXPECT_TRUE(SameList(a.cellPlates, b.cellPlates));
}

// The two bodies' node state is alike, bit for bit: as many bars and plates as their shapes
// have, and every region matched the same.
void ExpectSameState(const Body& a, const Body& b) {
    EXPECT_EQ(a.bars.size(), a.shape->bars.size());
    EXPECT_EQ(a.plates.size(), a.shape->plates.size());
    EXPECT_EQ(a.bars.size(), b.bars.size());
    EXPECT_EQ(a.plates.size(), b.plates.size());
    ASSERT_EQ(a.regions.size(), b.regions.size());
    for (size_t n = 0; n < a.regions.size(); ++n) {
        const Region& x = a.regions[n];
        const Region& y = b.regions[n];
        EXPECT_EQ(x.MemberCount(), y.MemberCount()) << "region " << n;
        EXPECT_TRUE(SameBits(x.centroid, y.centroid)) << "region " << n;
        EXPECT_TRUE(SameBits(x.rotation, y.rotation)) << "region " << n;
        EXPECT_TRUE(SameBits(x.translation, y.translation)) << "region " << n;
    }
}

std::vector<Vector3> Positions(const Body& body) {
    std::vector<Vector3> positions;
    for (const Terminal& t : body.terminals) positions.push_back(t.position);
    return positions;
}

}  // namespace

// From every width to wider and narrower ones: after the change the body is, node for node and
// bit for bit, a body built at the new width with the same motion, its shape the one made
// afresh at that width, and it goes on stepping alike.
TEST(TestbedFilterWidth, ChangedBodyEqualsOneBuiltAtTheNewWidth) {
    const int changes[][2] = {{2, 1}, {1, 3}, {3, 2}, {2, 4}, {4, 1}, {1, Testbed::kMaxFilterWidth}};
    for (const auto& change : changes) {
        SCOPED_TRACE("width " + std::to_string(change[0]) + " to " + std::to_string(change[1]));
        auto body = MakeNotched(change[0]);
        Shake(*body, 7);
        const std::vector<Vector3> before = Positions(*body);
        body->SetFilterWidth(change[1]);
        EXPECT_EQ(body->filterWidth, change[1]);
        // The motion is the body's own: nothing moved.
        const std::vector<Vector3> after = Positions(*body);
        for (size_t n = 0; n < before.size(); ++n) ASSERT_TRUE(SameBits(before[n], after[n])) << n;

        ExpectSameShape(*body->shape, *FreshShape(*body, change[1]));
        auto fresh = MakeNotched(change[1]);
        CopyMotion(*body, *fresh);
        fresh->UpdateRegions();
        ExpectSameState(*body, *fresh);

        ConstantPush gravity(Vector3(0, -0.1, 0));
        for (Body* stepped : {body.get(), fresh.get()}) {
            Testbed::World world;
            world.bodies.push_back(stepped);
            world.AddEnvironmentForce(&gravity);
            for (int s = 0; s < 3; ++s) world.Update();
        }
        const std::vector<Vector3> changed = Positions(*body), built = Positions(*fresh);
        for (size_t n = 0; n < changed.size(); ++n)
            ASSERT_TRUE(SameBits(changed[n], built[n])) << "terminal " << n << " after three steps";
    }
}

// What the views and the mesh hold stays valid: terminals and regions keep their addresses, every
// terminal its region, so what a view took before the change (a terminal's position, its region's
// rotation) is what the body now holds.
TEST(TestbedFilterWidth, TerminalsAndRegionsStayAtTheirAddresses) {
    auto body = MakeNotched(3);
    Shake(*body, 4);
    const Terminal* terminals = body->terminals.data();
    const Region* regions = body->regions.data();
    std::vector<const Matrix3*> rotations;
    for (const Terminal* t : body->terminalList) rotations.push_back(&t->OwnRegion().rotation);
    for (int w : {1, 5, 2}) {
        body->SetFilterWidth(w);
        ASSERT_EQ(body->terminals.data(), terminals);
        ASSERT_EQ(body->regions.data(), regions);
        for (size_t n = 0; n < body->terminals.size(); ++n) {
            const Terminal& t = body->terminals[n];
            EXPECT_EQ(body->terminalList[n], &t);
            EXPECT_EQ(&t.OwnRegion(), &body->regions[n]);
            EXPECT_EQ(t.OwnRegion().Index(), t.Index());
            EXPECT_EQ(t.body, body.get());
            EXPECT_EQ(body->TerminalAt(t.Cell().i, t.Cell().j, t.Cell().k), &t);
            EXPECT_EQ(rotations[n], &t.OwnRegion().rotation);
        }
        // As many bars and plates as the shape of the width has.
        EXPECT_EQ(body->shape->filterWidth, w);
        EXPECT_EQ(body->bars.size(), body->shape->bars.size());
        EXPECT_EQ(body->plates.size(), body->shape->plates.size());
    }
}

// A width out of range throws and leaves the body as it was; the current width, or any width
// before Build, rebuilds nothing.
TEST(TestbedFilterWidth, RefusedOrUnchangedWidthsLeaveTheLatticeAlone) {
    auto body = MakeNotched(2);
    Shake(*body, 3);
    auto reference = MakeNotched(2);
    CopyMotion(*body, *reference);
    reference->UpdateRegions();
    const LatticeShape* shape = body->shape.get();
    const Testbed::Bar* bars = body->bars.data();
    for (int w : {0, -1, Testbed::kMaxFilterWidth + 1, 1000}) {
        SCOPED_TRACE("width " + std::to_string(w));
        try {
            body->SetFilterWidth(w);
            ADD_FAILURE() << "no exception";
        } catch (const Physics::PhysicsException& e) {
            EXPECT_NE(std::string(e.what()).find("filterWidth " + std::to_string(w) + " is outside 1.."),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(body->filterWidth, 2);
        EXPECT_EQ(body->shape.get(), shape);
    }
    body->SetFilterWidth(2);
    EXPECT_EQ(body->shape.get(), shape);
    EXPECT_EQ(body->bars.data(), bars);
    // The last step moved the terminals after matching the regions: match them again to compare.
    body->UpdateRegions();
    ExpectSameState(*body, *reference);

    Body unbuilt;
    unbuilt.SetDimensions(2, 2, 2);
    unbuilt.SetFilterWidth(3);
    EXPECT_EQ(unbuilt.filterWidth, 3);
    EXPECT_TRUE(unbuilt.bars.empty());
    EXPECT_EQ(unbuilt.shape, nullptr);
    EXPECT_THROW(unbuilt.SetFilterWidth(0), Physics::PhysicsException);
    EXPECT_EQ(unbuilt.filterWidth, 3);
}

// The change allocates; the steps after it, at its new width, do not.
TEST(TestbedFilterWidth, StepsAfterAChangeAllocateNothing) {
#ifdef GHOULFALL_SANITIZE
    GTEST_SKIP() << "counts allocations through a replaced operator new";
#endif
    Physics::ThreadLimit limit(1);
    limit.Run([] {
        auto body = MakeNotched(1);
        ConstantPush gravity(Vector3(0, -0.1, 0));
        Testbed::World world;
        world.bodies = {body.get()};
        world.AddEnvironmentForce(&gravity);
        world.Update();
        for (int w : {4, 2, 3}) {
            const long before = CountingAllocator::Count();
            body->SetFilterWidth(w);
            EXPECT_GT(CountingAllocator::Count(), before) << "width " << w << " rebuilt nothing";
            const long rebuilt = CountingAllocator::Count();
            for (int step = 0; step < 5; ++step) world.Update();
            EXPECT_EQ(CountingAllocator::Count() - rebuilt, 0) << "width " << w;
        }
    });
}
