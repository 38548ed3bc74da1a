// What Body::Build makes of an occupancy: nodes, links, member lists, and its misuse errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "PhysicsException.h"
#include "TestbedEngineSupport.h"
#include "testbed/engine/Body.h"

using Physics::PhysicsException;
using Physics::Vector3;
using Testbed::Bar;
using Testbed::Body;
using Testbed::LatticeNode;
using Testbed::Plate;
using Testbed::Region;
using Testbed::Terminal;
using TestbedEngineTest::MakeBody;

namespace {

std::set<const Terminal*> MemberSet(const Region& r) { return {r.members, r.members + r.memberCount}; }

// Every link sits in its parent's child list and, once, in its child's parent list.
void ExpectLinksConsistent(const std::vector<LatticeNode*>& parents) {
    for (const LatticeNode* parent : parents)
        for (int32_t c = 0; c < parent->childCount; ++c) {
            const Testbed::Link& link = parent->children[c];
            ASSERT_EQ(link.parent, parent);
            const LatticeNode& child = *link.child;
            EXPECT_EQ(std::count(child.parents, child.parents + child.parentCount, &link), 1);
        }
}

template <typename Node>
std::vector<LatticeNode*> Nodes(std::vector<Node>& nodes) {
    std::vector<LatticeNode*> out;
    for (Node& n : nodes) out.push_back(&n);
    return out;
}

}  // namespace

// Two terminals on a diagonal, (0,0,0) and (1,1,0), with w = 2: each region's cube holds both,
// so the bar and plate at the empty cell (1,0,0) carry (1,1,0) into the region at (0,0,0),
// and the bar at the empty cell (0,1,0) carries (0,0,0) into the region at (1,1,0).
TEST(TestbedBuild, BarsAndPlatesStandOnEmptyCellsToReachAcrossGaps) {
    auto body = MakeBody(2, 2, 1, 2, [](int i, int j, int) { return i == j; });
    ASSERT_EQ(body->terminals.size(), 2u);
    EXPECT_EQ(body->bars.size(), 4u);
    EXPECT_EQ(body->plates.size(), 4u);
    const int64_t emptyCell = body->CellIndex(1, 0, 0);
    EXPECT_EQ(body->latticeTerminals[emptyCell], nullptr);
    const Bar* bar = body->latticeBars[emptyCell];
    const Plate* plate = body->latticePlates[emptyCell];
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(plate, nullptr);
    Terminal* far = body->TerminalAt(1, 1, 0);
    Terminal* near = body->TerminalAt(0, 0, 0);
    ASSERT_EQ(bar->childCount, 1);
    EXPECT_EQ(bar->children[0].child, far);
    EXPECT_EQ(bar->restPosition, far->restPosition);
    ASSERT_EQ(plate->parentCount, 1);
    EXPECT_EQ(plate->parents[0]->parent, near->region);
    EXPECT_EQ(far->parentCount, 2);  // the bars at (1,0,0) and (1,1,0)
    EXPECT_DOUBLE_EQ(far->parentShare, 0.5);
    for (const Region& r : body->regions) {
        EXPECT_EQ(MemberSet(r), (std::set<const Terminal*>{near, far}));
        EXPECT_EQ(r.mass, 2.0);
        EXPECT_EQ(r.restPosition, Vector3(5, 5, 0));
    }
    // Unlinked: no neighbours, no rest lengths.
    for (const Terminal* n : far->neighbor) EXPECT_EQ(n, nullptr);
    EXPECT_EQ(far->axisRestLength, Vector3());
}

TEST(TestbedBuild, FilterWidthOneGivesOneNodeOfEachKindPerTerminal) {
    auto body = MakeBody(3, 2, 2, 1, [](int i, int j, int k) { return (i + j + k) % 2 == 0; });
    const size_t n = body->terminals.size();
    EXPECT_EQ(body->bars.size(), n);
    EXPECT_EQ(body->plates.size(), n);
    EXPECT_EQ(body->regions.size(), n);
    for (const Region& r : body->regions) {
        ASSERT_EQ(r.memberCount, 1);
        EXPECT_EQ(r.members[0], r.centre);
    }
}

// A 4 x 3 x 3 box with a notch (the corner column x = 3, z = 2 removed) and a hole in the
// middle: the invariants hold for every width, and every region lists exactly its cube.
TEST(TestbedBuild, InvariantsOnANotchedLattice) {
    auto occupied = [](int i, int j, int k) { return !(i == 3 && k == 2) && !(i == 1 && j == 1 && k == 1); };
    for (int w = 1; w <= 4; ++w) {
        SCOPED_TRACE("filterWidth " + std::to_string(w));
        auto body = MakeBody(4, 3, 3, w, occupied, Vector3(10, 20, 30), Vector3(1, 2, 3));
        ASSERT_EQ(body->terminals.size(), 4u * 3 * 3 - 3 - 1);
        ASSERT_EQ(body->terminalList.size(), body->terminals.size());
        // From w = 2 on, a bar stands in the hole (its column has terminals above and below)
        // but none in the notch (its column is empty), while plates stand in the notch too
        // (their windows along z reach the bars next to it).
        EXPECT_EQ(body->bars.size(), w == 1 ? 32u : 33u);
        EXPECT_EQ(body->plates.size(), w == 1 ? 32u : 36u);
        EXPECT_NE(body->latticeBars[body->CellIndex(1, 1, 1)] != nullptr, w == 1);
        EXPECT_NE(body->latticePlates[body->CellIndex(3, 0, 2)] != nullptr, w == 1);
        for (size_t a = 0; a < body->terminals.size(); ++a) {
            const Terminal& t = body->terminals[a];
            const Testbed::LatticeIndex& c = t.latticeIndex;
            EXPECT_EQ(body->terminalList[a], &t);
            EXPECT_EQ(t.region, &body->regions[a]);
            EXPECT_EQ(t.region->centre, &t);
            EXPECT_EQ(t.position, Vector3(1 + 10 * c.i, 2 + 20 * c.j, 3 + 30 * c.k));
            EXPECT_FALSE(t.hasPreviousPosition);
            EXPECT_GE(t.parentCount, 1);
            // The terminal's own cell always holds one of its bars.
            const Bar* own = body->latticeBars[body->CellIndex(c.i, c.j, c.k)];
            ASSERT_NE(own, nullptr);
            bool inOwn = false;
            for (int32_t p = 0; p < t.parentCount; ++p) inOwn = inOwn || t.parents[p]->parent == own;
            EXPECT_TRUE(inOwn);

            std::set<const Terminal*> cube;
            for (const Terminal& u : body->terminals)
                if (std::abs(u.latticeIndex.i - c.i) < w && std::abs(u.latticeIndex.j - c.j) < w &&
                    std::abs(u.latticeIndex.k - c.k) < w)
                    cube.insert(&u);
            const Region& r = *t.region;
            EXPECT_EQ(static_cast<size_t>(r.memberCount), cube.size());  // no duplicates
            EXPECT_EQ(MemberSet(r), cube);
            EXPECT_EQ(r.mass, static_cast<double>(cube.size()));
            Vector3 rest;
            for (const Terminal* u : cube) rest += u->restPosition;
            EXPECT_LT((r.restPosition - rest / static_cast<double>(cube.size())).Length(), 1e-12);
            EXPECT_EQ(r.parentCount, 0);
        }
        for (const Bar& b : body->bars) {
            EXPECT_GE(b.parentCount, 1);
            EXPECT_GE(b.childCount, 1);
            EXPECT_LE(b.childCount, 2 * w - 1);
            EXPECT_EQ(b.mass, b.childCount);
        }
        for (const Plate& p : body->plates) {
            EXPECT_GE(p.parentCount, 1);
            EXPECT_LE(p.childCount, 2 * w - 1);
            EXPECT_LE(p.parentCount, 2 * w - 1);
        }
        ExpectLinksConsistent(Nodes(body->bars));
        ExpectLinksConsistent(Nodes(body->plates));
        ExpectLinksConsistent(Nodes(body->regions));
    }
}

// Neighbours and rest lengths follow occupancy along each axis, in the order +x -x +y -y +z -z.
TEST(TestbedBuild, NeighboursAndRestLengths) {
    auto body = MakeBody(
        3, 2, 1, 2, [](int i, int j, int) { return !(i == 2 && j == 1); }, Vector3(2, 3, 4));
    const Terminal* centre = body->TerminalAt(1, 0, 0);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->neighbor[0], body->TerminalAt(2, 0, 0));
    EXPECT_EQ(centre->neighbor[1], body->TerminalAt(0, 0, 0));
    EXPECT_EQ(centre->neighbor[2], body->TerminalAt(1, 1, 0));
    EXPECT_EQ(centre->neighbor[3], nullptr);
    EXPECT_EQ(centre->neighbor[4], nullptr);
    EXPECT_EQ(centre->neighbor[5], nullptr);
    EXPECT_EQ(centre->axisRestLength, Vector3(4, 3, 0));
    EXPECT_EQ(body->TerminalAt(2, 0, 0)->axisRestLength, Vector3(2, 0, 0));
    EXPECT_EQ(body->TerminalAt(2, 1, 0), nullptr);
    EXPECT_EQ(body->TerminalAt(-1, 0, 0), nullptr);
    EXPECT_EQ(body->TerminalAt(0, 2, 0), nullptr);
}

TEST(TestbedBuild, EmptyLatticeBuildsAndSteps) {
    auto body = MakeBody(2, 2, 2, 3, [](int, int, int) { return false; });
    EXPECT_TRUE(body->terminals.empty());
    EXPECT_TRUE(body->bars.empty());
    body->Predict();
    body->ShapeMatch();
}

TEST(TestbedBuild, MisuseThrows) {
    struct Case {
        const char* what;
        void (*misuse)();
        const char* messagePart;
    };
    const Case cases[] = {
        {"filterWidth 0", [] { MakeBody(2, 2, 2, 0); }, "filterWidth 0"},
        {"negative filterWidth", [] { MakeBody(2, 2, 2, -1); }, "filterWidth -1"},
        {"filterWidth 12", [] { MakeBody(2, 2, 2, 12); }, "filterWidth 12"},
        {"build without dimensions",
         [] {
             Body body;
             body.Build();
         },
         "SetDimensions"},
        {"grid resized behind SetDimensions",
         [] {
             Body body;
             body.SetDimensions(2, 2, 2);
             body.width = 3;
             body.Build();
         },
         "SetDimensions"},
        {"second build",
         [] {
             auto body = MakeBody(2, 2, 2, 1);
             body->Build();
         },
         "twice"},
        {"negative size", [] { Body().SetDimensions(2, -1, 2); }, "negative"},
        {"resize after build", [] { MakeBody(2, 2, 2, 1)->SetDimensions(3, 3, 3); }, "resized"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.misuse();
            ADD_FAILURE() << "no exception";
        } catch (const PhysicsException& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
    // The widest accepted filter still builds.
    EXPECT_NO_THROW(MakeBody(2, 2, 2, Testbed::kMaxFilterWidth));
}
