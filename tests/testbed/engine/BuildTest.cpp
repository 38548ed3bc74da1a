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
using Testbed::Body;
using Testbed::LatticeShape;
using Testbed::NodeShape;
using Testbed::Region;
using Testbed::Terminal;
using TestbedEngineTest::MakeBody;

namespace {

std::set<int32_t> MemberSet(const Region& r) { return {r.Members(), r.Members() + r.MemberCount()}; }

// Every child of every parent lists that parent, once; every parent a child lists holds it.
void ExpectLinksConsistent(const std::vector<NodeShape>& parents, const std::vector<int32_t>& children,
                           const std::vector<int32_t>& firstParent, const std::vector<int32_t>& parentList) {
    for (size_t p = 0; p < parents.size(); ++p)
        for (int32_t c = 0; c < parents[p].childCount; ++c) {
            const int32_t child = children[parents[p].firstChild + c];
            const auto begin = parentList.begin() + firstParent[child], end = parentList.begin() + firstParent[child + 1];
            EXPECT_EQ(std::count(begin, end, static_cast<int32_t>(p)), 1) << "parent " << p << " child " << child;
        }
    for (size_t child = 0; child + 1 < firstParent.size(); ++child)
        for (int32_t q = firstParent[child]; q < firstParent[child + 1]; ++q) {
            const NodeShape& parent = parents[parentList[q]];
            EXPECT_EQ(std::count(children.begin() + parent.firstChild,
                                 children.begin() + parent.firstChild + parent.childCount, static_cast<int32_t>(child)),
                      1);
        }
}

// The first-parent offsets of the bars or the plates, as the terminals have theirs.
std::vector<int32_t> FirstParents(const std::vector<NodeShape>& nodes) {
    std::vector<int32_t> first;
    for (const NodeShape& node : nodes) first.push_back(node.firstParent);
    first.push_back(nodes.empty() ? 0 : nodes.back().firstParent + nodes.back().parentCount);
    return first;
}

int32_t TerminalParentCount(const LatticeShape& s, int32_t t) {
    return s.firstTerminalParent[t + 1] - s.firstTerminalParent[t];
}

}  // namespace

// Two terminals on a diagonal, (0,0,0) and (1,1,0), with w = 2: each region's cube holds both,
// so the bar and plate at the empty cell (1,0,0) carry (1,1,0) into the region at (0,0,0),
// and the bar at the empty cell (0,1,0) carries (0,0,0) into the region at (1,1,0).
TEST(TestbedBuild, BarsAndPlatesStandOnEmptyCellsToReachAcrossGaps) {
    auto body = MakeBody(2, 2, 1, 2, [](int i, int j, int) { return i == j; });
    const LatticeShape& s = *body->shape;
    ASSERT_EQ(body->terminals.size(), 2u);
    EXPECT_EQ(body->bars.size(), 4u);
    EXPECT_EQ(body->plates.size(), 4u);
    EXPECT_EQ(s.bars.size(), 4u);
    EXPECT_EQ(s.plates.size(), 4u);
    const int64_t emptyCell = s.CellIndex(1, 0, 0);
    EXPECT_EQ(s.cellTerminals[emptyCell], -1);
    ASSERT_GE(s.cellBars[emptyCell], 0);
    ASSERT_GE(s.cellPlates[emptyCell], 0);
    const NodeShape& bar = s.bars[s.cellBars[emptyCell]];
    const NodeShape& plate = s.plates[s.cellPlates[emptyCell]];
    Terminal* far = body->TerminalAt(1, 1, 0);
    Terminal* near = body->TerminalAt(0, 0, 0);
    ASSERT_EQ(bar.childCount, 1);
    EXPECT_EQ(s.barChildren[bar.firstChild], far->Index());
    EXPECT_EQ(bar.restPosition, far->RestPosition());
    ASSERT_EQ(plate.parentCount, 1);
    EXPECT_EQ(s.plateParents[plate.firstParent], near->OwnRegion().Index());
    EXPECT_EQ(TerminalParentCount(s, far->Index()), 2);  // the bars at (1,0,0) and (1,1,0)
    EXPECT_DOUBLE_EQ(s.terminalShares[far->Index()], 0.5);
    for (const Region& r : body->regions) {
        EXPECT_EQ(MemberSet(r), (std::set<int32_t>{near->Index(), far->Index()}));
        EXPECT_EQ(s.regions[r.Index()].mass, 2.0);
        EXPECT_EQ(r.RestPosition(), Vector3(5, 5, 0));
    }
    // Unlinked: no neighbours, no rest lengths.
    for (int dir = 0; dir < Testbed::kDirectionCount; ++dir) EXPECT_EQ(far->Neighbor(dir), nullptr);
    EXPECT_EQ(s.axisRestLengths[far->Index()], Vector3());
}

TEST(TestbedBuild, FilterWidthOneGivesOneNodeOfEachKindPerTerminal) {
    auto body = MakeBody(3, 2, 2, 1, [](int i, int j, int k) { return (i + j + k) % 2 == 0; });
    const size_t n = body->terminals.size();
    EXPECT_EQ(body->bars.size(), n);
    EXPECT_EQ(body->plates.size(), n);
    EXPECT_EQ(body->regions.size(), n);
    for (const Region& r : body->regions) {
        ASSERT_EQ(r.MemberCount(), 1);
        EXPECT_EQ(r.Members()[0], r.Index());
    }
}

// A 4 x 3 x 3 box with a notch (the corner column x = 3, z = 2 removed) and a hole in the
// middle: the invariants hold for every width, and every region lists exactly its cube.
TEST(TestbedBuild, InvariantsOnANotchedLattice) {
    auto occupied = [](int i, int j, int k) { return !(i == 3 && k == 2) && !(i == 1 && j == 1 && k == 1); };
    for (int w = 1; w <= 4; ++w) {
        SCOPED_TRACE("filterWidth " + std::to_string(w));
        auto body = MakeBody(4, 3, 3, w, occupied, Vector3(10, 20, 30), Vector3(1, 2, 3));
        const LatticeShape& s = *body->shape;
        ASSERT_EQ(body->terminals.size(), 4u * 3 * 3 - 3 - 1);
        ASSERT_EQ(body->terminalList.size(), body->terminals.size());
        ASSERT_EQ(body->bars.size(), s.bars.size());
        ASSERT_EQ(body->plates.size(), s.plates.size());
        // From w = 2 on, a bar stands in the hole (its column has terminals above and below)
        // but none in the notch (its column is empty), while plates stand in the notch too
        // (their windows along z reach the bars next to it).
        EXPECT_EQ(s.bars.size(), w == 1 ? 32u : 33u);
        EXPECT_EQ(s.plates.size(), w == 1 ? 32u : 36u);
        EXPECT_NE(s.cellBars[s.CellIndex(1, 1, 1)] >= 0, w == 1);
        EXPECT_NE(s.cellPlates[s.CellIndex(3, 0, 2)] >= 0, w == 1);
        for (size_t a = 0; a < body->terminals.size(); ++a) {
            const Terminal& t = body->terminals[a];
            const Testbed::LatticeIndex& c = t.Cell();
            const int32_t index = static_cast<int32_t>(a);
            EXPECT_EQ(t.Index(), index);
            EXPECT_EQ(body->terminalList[a], &t);
            EXPECT_EQ(&t.OwnRegion(), &body->regions[a]);
            EXPECT_EQ(t.OwnRegion().Index(), t.Index());
            EXPECT_EQ(t.position, Vector3(1 + 10 * c.i, 2 + 20 * c.j, 3 + 30 * c.k));
            EXPECT_FALSE(t.hasPreviousPosition);
            EXPECT_GE(TerminalParentCount(s, index), 1);
            // The terminal's own cell always holds one of its bars.
            const int32_t own = s.cellBars[s.CellIndex(c.i, c.j, c.k)];
            ASSERT_GE(own, 0);
            EXPECT_EQ(std::count(s.terminalParents.begin() + s.firstTerminalParent[a],
                                 s.terminalParents.begin() + s.firstTerminalParent[a + 1], own),
                      1);

            std::set<int32_t> cube;
            for (const Terminal& u : body->terminals)
                if (std::abs(u.Cell().i - c.i) < w && std::abs(u.Cell().j - c.j) < w && std::abs(u.Cell().k - c.k) < w)
                    cube.insert(u.Index());
            const Region& r = t.OwnRegion();
            const NodeShape& rs = s.regions[a];
            EXPECT_EQ(static_cast<size_t>(r.MemberCount()), cube.size());  // no duplicates
            EXPECT_EQ(MemberSet(r), cube);
            EXPECT_EQ(rs.mass, static_cast<double>(cube.size()));
            Vector3 rest;
            for (int32_t u : cube) rest += body->terminals[u].RestPosition();
            EXPECT_LT((r.RestPosition() - rest / static_cast<double>(cube.size())).Length(), 1e-12);
            EXPECT_EQ(rs.parentCount, 0);
        }
        for (const NodeShape& b : s.bars) {
            EXPECT_GE(b.parentCount, 1);
            EXPECT_GE(b.childCount, 1);
            EXPECT_LE(b.childCount, 2 * w - 1);
            EXPECT_EQ(b.mass, b.childCount);
        }
        for (const NodeShape& p : s.plates) {
            EXPECT_GE(p.parentCount, 1);
            EXPECT_LE(p.childCount, 2 * w - 1);
            EXPECT_LE(p.parentCount, 2 * w - 1);
        }
        ExpectLinksConsistent(s.bars, s.barChildren, s.firstTerminalParent, s.terminalParents);
        ExpectLinksConsistent(s.plates, s.plateChildren, FirstParents(s.bars), s.barParents);
        ExpectLinksConsistent(s.regions, s.regionChildren, FirstParents(s.plates), s.plateParents);
    }
}

// Neighbours and rest lengths follow occupancy along each axis, in the order +x -x +y -y +z -z.
TEST(TestbedBuild, NeighboursAndRestLengths) {
    auto body = MakeBody(
        3, 2, 1, 2, [](int i, int j, int) { return !(i == 2 && j == 1); }, Vector3(2, 3, 4));
    const Terminal* centre = body->TerminalAt(1, 0, 0);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->Neighbor(0), body->TerminalAt(2, 0, 0));
    EXPECT_EQ(centre->Neighbor(1), body->TerminalAt(0, 0, 0));
    EXPECT_EQ(centre->Neighbor(2), body->TerminalAt(1, 1, 0));
    EXPECT_EQ(centre->Neighbor(3), nullptr);
    EXPECT_EQ(centre->Neighbor(4), nullptr);
    EXPECT_EQ(centre->Neighbor(5), nullptr);
    EXPECT_EQ(body->shape->axisRestLengths[centre->Index()], Vector3(4, 3, 0));
    EXPECT_EQ(body->shape->axisRestLengths[body->TerminalAt(2, 0, 0)->Index()], Vector3(2, 0, 0));
    EXPECT_EQ(body->TerminalAt(2, 1, 0), nullptr);
    EXPECT_EQ(body->TerminalAt(-1, 0, 0), nullptr);
    EXPECT_EQ(body->TerminalAt(0, 2, 0), nullptr);
}

// Bodies of one definition read one shape, whatever order they were built in and wherever
// they stand; any difference in the definition gives a shape of its own. A shape lives as long
// as a body holds it.
TEST(TestbedBuild, BodiesOfOneDefinitionShareOneShape) {
    auto notch = [](int i, int j, int k) { return !(i == 2 && j == 0 && k == 1); };
    auto first = MakeBody(3, 4, 2, 2, notch, Vector3(10, 12, 9), Vector3(0, 0, 0));
    auto second = MakeBody(3, 4, 2, 2, notch, Vector3(10, 12, 9), Vector3(500, -3, 7));
    EXPECT_EQ(first->shape, second->shape);
    EXPECT_EQ(first->shape.use_count(), 2);
    EXPECT_NE(second->terminals[0].position, first->terminals[0].position);

    struct Other {
        const char* what;
        std::unique_ptr<Body> body;
    };
    Other others[] = {
        {"another width", MakeBody(3, 4, 2, 3, notch, Vector3(10, 12, 9))},
        {"another spacing", MakeBody(3, 4, 2, 2, notch, Vector3(10, 12, 9.5))},
        {"another occupancy", MakeBody(3, 4, 2, 2, nullptr, Vector3(10, 12, 9))},
        {"another size", MakeBody(4, 3, 2, 2, notch, Vector3(10, 12, 9))},
    };
    for (const Other& other : others) EXPECT_NE(other.body->shape, first->shape) << other.what;

    // A width change takes the shape bodies of that width hold, and back.
    const std::shared_ptr<const LatticeShape> atTwo = first->shape;
    second->SetFilterWidth(3);
    EXPECT_EQ(second->shape, others[0].body->shape);
    second->SetFilterWidth(2);
    EXPECT_EQ(second->shape, atTwo);

    // Once no body holds a shape it is gone, and a body of its definition makes it anew.
    const std::weak_ptr<const LatticeShape> weak = others[1].body->shape;
    others[1].body.reset();
    EXPECT_TRUE(weak.expired());
    auto again = MakeBody(3, 4, 2, 2, notch, Vector3(10, 12, 9.5));
    EXPECT_EQ(again->shape.use_count(), 1);
    EXPECT_EQ(again->shape->spacing, Vector3(10, 12, 9.5));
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
