#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Body.h"
#include "EngineTestSupport.h"
#include "Fracture.h"
#include "World.h"

using EngineTest::MakeBody;
using Physics::Body;
using Physics::Matrix3;
using Physics::Terminal;
using Physics::Vector3;

namespace {

std::unique_ptr<Body> FracturingBody(int w, int h, int d, double min, double max, double angle) {
    return MakeBody(w, h, d, 1, Vector3(10, 10, 10), Vector3(), nullptr, false, [&](Body& body) {
        body.restLengthMultMin = min;
        body.restLengthMultMax = max;
        body.angleDifMax = angle;
    });
}

}  // namespace

TEST(Fracture, LengthLimitsAreStrict) {
    struct Case { double length; bool breaks; };
    const Case cases[] = {{10, false}, {14.9, false}, {15, false}, {15.000001, true}, {40, true},
                          {5, false},  {4.999999, true}, {0, true}};
    for (const Case& c : cases) {
        auto body = FracturingBody(2, 1, 1, 0.5, 1.5, 6.5);
        Terminal* a = body->TerminalAt(0, 0, 0);
        Terminal* b = body->TerminalAt(1, 0, 0);
        b->Position() = a->Position() + Vector3(c.length, 0, 0);
        EXPECT_EQ(Physics::ShouldBreak(a, b), c.breaks) << c.length;
        EXPECT_EQ(a->DoBreakage(), c.breaks) << c.length;
        EXPECT_EQ(a->Neighbor(Physics::kPlusX) == nullptr, c.breaks);
    }
}

TEST(Fracture, NothingBreaksWithAllSettingsZero) {
    auto body = FracturingBody(2, 2, 1, 0, 0, 0);
    EXPECT_FALSE(body->fracturing);
    body->fracturing = true;  // left on by hand: the zero settings still switch it off
    for (Terminal& t : body->terminals) t.Position() = t.Position() * 5.0;
    body->Fracture();
    for (Terminal& t : body->terminals) {
        EXPECT_FALSE(t.DoBreakage());
        EXPECT_FALSE(t.broken);
    }
    EXPECT_NE(body->TerminalAt(0, 0, 0)->Neighbor(Physics::kPlusX), nullptr);
}

TEST(Fracture, CutUpdatesBothEndsButNotHadNeighbor) {
    auto body = FracturingBody(4, 3, 3, 0.5, 1.5, 6.5);
    Terminal* t = body->TerminalAt(1, 1, 1);
    Terminal* u = body->TerminalAt(2, 1, 1);
    u->Position().x += 20;
    EXPECT_TRUE(t->DoBreakage());
    EXPECT_EQ(t->Neighbor(Physics::kPlusX), nullptr);
    EXPECT_EQ(u->Neighbor(Physics::kMinusX), nullptr);
    EXPECT_TRUE(t->broken);
    EXPECT_TRUE(u->broken);
    EXPECT_EQ(t->AxisRestLength().x, 10.0);
    EXPECT_EQ(u->AxisRestLength().x, 10.0);
    EXPECT_EQ(t->AxisRestLength().y, 20.0);  // other axes untouched
    EXPECT_TRUE(t->HadNeighbor(Physics::kPlusX));
    EXPECT_TRUE(u->HadNeighbor(Physics::kMinusX));
    EXPECT_NE(t->Neighbor(Physics::kPlusY), nullptr);
    EXPECT_FALSE(t->DoBreakage());  // already cut: nothing left to break
    EXPECT_FALSE(body->TerminalAt(0, 0, 0)->broken);
}

TEST(Fracture, OnePassCanCutAllSixLinksOfATerminal) {
    auto body = FracturingBody(3, 3, 3, 0.5, 1.5, 6.5);
    Terminal* centre = body->TerminalAt(1, 1, 1);
    centre->Position() += Vector3(100, 100, 100);
    body->Fracture();
    for (int dir = 0; dir < 6; ++dir) EXPECT_EQ(centre->Neighbor(dir), nullptr) << dir;
    EXPECT_EQ(centre->AxisRestLength(), Vector3());
    // Links between the other terminals survive.
    EXPECT_EQ(body->TerminalAt(0, 0, 0)->Neighbor(Physics::kPlusX), body->TerminalAt(1, 0, 0));
}

TEST(Fracture, AngleDifferenceOverSharedAxes) {
    auto body = FracturingBody(3, 3, 3, 0.5, 1.5, 6.5);
    Terminal* a = body->TerminalAt(1, 1, 1);
    Terminal* b = body->TerminalAt(2, 1, 1);  // b has links on all three axes too
    struct Case { const char* name; Matrix3 fa, fb; double expected; };
    Matrix3 flippedX;
    flippedX(0, 0) = -1;
    Matrix3 turnedX;  // x column now along y
    turnedX(0, 0) = 0; turnedX(1, 0) = 1;
    const Case cases[] = {
        {"same", Matrix3(), Matrix3(), 0.0},
        {"same direction, different length", Matrix3() * 3.0, Matrix3(), 0.0},
        {"x column reversed", flippedX, Matrix3(), 3.0 * 2.0 / 3.0},
        {"x column turned 90 degrees", turnedX, Matrix3(), 3.0 * std::sqrt(2.0) / 3.0},
        {"all reversed", Matrix3::ScaledIdentity(-1), Matrix3(), 6.0},
    };
    for (const Case& c : cases) {
        a->DeformationGradient() = c.fa;
        b->DeformationGradient() = c.fb;
        EXPECT_NEAR(Physics::AngleDifference(a, b), c.expected, 1e-12) << c.name;
        EXPECT_NEAR(Physics::AngleDifference(b, a), c.expected, 1e-12) << c.name;
    }
    // Only axes on which both have links count: without z links on one side, the z mismatch
    // is ignored and the mean is over two axes.
    a->DeformationGradient() = Matrix3::ScaledIdentity(-1);
    b->DeformationGradient() = Matrix3();
    body->axisRestLengths[b->index].z = 0;
    EXPECT_NEAR(Physics::AngleDifference(a, b), 6.0, 1e-12);
    a->DeformationGradient().SetColumn(0, Vector3(1, 0, 0));
    EXPECT_NEAR(Physics::AngleDifference(a, b), 3.0 * 2.0 / 2.0, 1e-12);
    body->axisRestLengths[b->index] = Vector3();
    EXPECT_EQ(Physics::AngleDifference(a, b), 0.0);
}

TEST(Fracture, BendingBreaksByAngle) {
    auto body = FracturingBody(2, 1, 1, 0.5, 1.5, 0.1);
    Terminal* a = body->TerminalAt(0, 0, 0);
    Terminal* b = body->TerminalAt(1, 0, 0);
    b->DeformationGradient().SetColumn(0, Vector3(0.8, 0.6, 0));  // chord about 0.63, times 3
    EXPECT_TRUE(Physics::ShouldBreak(a, b));
    body->angleDifMax = 2.0;
    EXPECT_FALSE(Physics::ShouldBreak(a, b));
    // Exactly at the limit the link holds; just below the measured angle it breaks.
    const double angle = Physics::AngleDifference(a, b);
    EXPECT_NEAR(angle, 3.0 * std::sqrt(0.2 * 0.2 + 0.6 * 0.6), 1e-12);
    body->angleDifMax = angle;
    EXPECT_FALSE(Physics::ShouldBreak(a, b));
    body->angleDifMax = std::nextafter(angle, 0.0);
    EXPECT_TRUE(Physics::ShouldBreak(a, b));
    EXPECT_TRUE(a->DoBreakage());
}

TEST(Fracture, IsReachableWalksGreedily) {
    struct Cut { int i, j, dir; };
    struct Case {
        const char* name;
        std::vector<Cut> cuts;
        int from[2], to[2];
        bool reachable;
    };
    const Case cases[] = {
        {"intact diagonal", {}, {0, 0}, {2, 2}, true},
        {"same terminal", {}, {1, 1}, {1, 1}, true},
        {"backwards", {}, {2, 2}, {0, 1}, true},
        {"cut beside the route", {{1, 1, Physics::kPlusX}}, {0, 0}, {2, 2}, true},
        {"cut on the straight route", {{1, 0, Physics::kPlusX}}, {0, 0}, {2, 0}, false},
        {"isolated target", {{2, 0, Physics::kMinusX}, {2, 0, Physics::kPlusY}}, {0, 2}, {2, 0}, false},
    };
    for (const Case& c : cases) {
        auto body = FracturingBody(3, 3, 1, 0.5, 1.5, 6.5);
        for (const Cut& cut : c.cuts) {
            Terminal* t = body->TerminalAt(cut.i, cut.j, 0);
            t->Neighbor(cut.dir)->Unlink(Physics::Opposite(cut.dir));
            t->Unlink(cut.dir);
        }
        EXPECT_EQ(Physics::IsReachable(body->TerminalAt(c.from[0], c.from[1], 0),
                                       body->TerminalAt(c.to[0], c.to[1], 0)),
                  c.reachable)
            << c.name;
    }
}

namespace {

// Pulls the first and last terminal of a body apart along x every step.
class PullEnds : public Physics::EnvironmentForce {
public:
    void Apply(Body* body) override {
        body->terminalList.front()->Displacement().x -= 8;
        body->terminalList.back()->Displacement().x += 8;
    }
};

}  // namespace

TEST(Fracture, PulledBodyTearsAndItsPiecesSeparate) {
    auto body = FracturingBody(6, 1, 1, 0.5, 1.5, 6.5);
    Physics::World world;
    PullEnds pull;
    world.AddBody(body.get());
    world.AddEnvironmentForce(&pull);
    Terminal* first = body->terminalList.front();
    Terminal* last = body->terminalList.back();
    int steps = 0;
    while (Physics::IsReachable(first, last) && steps < 50) {
        world.Update();
        ++steps;
    }
    ASSERT_FALSE(Physics::IsReachable(first, last)) << "never tore";
    int brokenCount = 0;
    for (const Terminal& t : body->terminals) brokenCount += t.broken;
    EXPECT_GE(brokenCount, 2);
    // Once torn, the pieces are no longer pulled back together.
    double span = last->Position().x - first->Position().x;
    for (int i = 0; i < 5; ++i) {
        world.Update();
        const double now = last->Position().x - first->Position().x;
        EXPECT_GT(now, span + 10.0);
        span = now;
    }
}

namespace {

// Cuts of a body's pass against DoBreakage on each terminal in array order, on two bodies made
// alike by `deform`; returns how many links the pass cut (each counted once, at its lower end).
template <typename Deform>
int ExpectPassCutsAsTerminalByTerminal(double min, double max, double angle, int w, int h, int d, Deform deform,
                                       const char* name) {
    auto pass = FracturingBody(w, h, d, min, max, angle);
    auto single = FracturingBody(w, h, d, min, max, angle);
    deform(*pass);
    deform(*single);
    pass->Fracture();
    for (Terminal& t : single->terminals) t.DoBreakage();
    int cuts = 0;
    for (size_t n = 0; n < pass->terminals.size(); ++n) {
        for (int dir = 0; dir < 6; ++dir) {
            EXPECT_EQ(pass->terminals[n].Neighbor(dir) == nullptr, single->terminals[n].Neighbor(dir) == nullptr)
                << name << ", terminal " << n << ", direction " << dir;
            cuts += dir % 2 == 0 && pass->terminals[n].HadNeighbor(dir) && !pass->terminals[n].Neighbor(dir);
        }
        EXPECT_EQ(pass->terminals[n].AxisRestLength(), single->terminals[n].AxisRestLength()) << name;
    }
    return cuts;
}

}  // namespace

TEST(Fracture, BodyPassCutsWhatTerminalByTerminalTestsCut) {
    // The body's pass must decide exactly as DoBreakage on each terminal in array order does,
    // including the in-pass effect of earlier cuts on the axes the angle test counts, whatever
    // the signs of the limits.
    enum Cut { kNone, kSome, kAll };
    struct Case {
        const char* name;
        double min, max, angle, scale, noise;  // positions scaled about the origin, then jiggled
        Cut cut;
    };
    const Case cases[] = {
        {"all limits", 0.7, 1.3, 1.2, 1, 4, kSome},
        {"length only", 0.7, 1.3, 6.5, 1, 4, kSome},  // the angle measure never exceeds 6
        {"stretch only", 0.0, 1.2, 6.5, 1, 3, kSome},
        {"wide limits", 0.2, 5.0, 5.9, 1, 1, kNone},
        {"negative squash limit", -1.0, 1.3, 1.2, 1, 4, kSome},
        {"negative stretch limit", 0.7, -1.0, 6.5, 0.9, 0, kAll},  // every length exceeds it
    };
    const int links = 4 * 4 * 4 + 5 * 3 * 4 + 5 * 4 * 3;
    for (const Case& c : cases) {
        auto deform = [&](Body& body) {
            std::mt19937 rng(3);
            std::uniform_real_distribution<double> noise(-c.noise, c.noise);
            for (Terminal& t : body.terminals)
                t.Position() = t.Position() * c.scale + Vector3(noise(rng), noise(rng), noise(rng));
            body.ShapeMatch();  // fresh gradients
            for (Terminal& t : body.terminals) t.Position() += Vector3(noise(rng), noise(rng), noise(rng));
        };
        const int cuts = ExpectPassCutsAsTerminalByTerminal(c.min, c.max, c.angle, 5, 4, 4, deform, c.name);
        EXPECT_EQ(cuts, c.cut == kNone ? 0 : c.cut == kAll ? links : cuts) << c.name;
        if (c.cut == kSome) {
            EXPECT_GT(cuts, 0) << c.name;
            EXPECT_LT(cuts, links) << c.name;
        }
    }
}

TEST(Fracture, LinksAtTheirLimitsAreTestedExactly) {
    // Links on the stretch and squash limits and one rounding step either side: a shortcut that
    // ruled links out on approximate figures would keep one of those that break.
    const double min = 0.8, max = 1.25;
    struct Case {
        double length;
        bool breaks;
    };
    const Case cases[] = {{10 * max, false},
                          {std::nextafter(10 * max, 20.0), true},
                          {std::nextafter(10 * max, 0.0), false},
                          {10 * min, false},
                          {std::nextafter(10 * min, 0.0), true},
                          {std::nextafter(10 * min, 20.0), false}};
    for (const Case& c : cases) {
        auto deform = [&](Body& body) {
            body.terminals[0].Position() = Vector3(0, 0, 0);
            body.terminals[1].Position() = Vector3(c.length, 0, 0);
        };
        const int cuts = ExpectPassCutsAsTerminalByTerminal(min, max, 6.5, 2, 1, 1, deform, "limits");
        EXPECT_EQ(cuts, c.breaks ? 1 : 0) << "length " << c.length;
    }
}

TEST(Fracture, CutLinkFromEitherEndCutsTheSameLink) {
    for (int direction : {Physics::kPlusX, Physics::kMinusX}) {
        auto body = FracturingBody(4, 1, 1, 0.5, 1.5, 6.5);
        Terminal* t = body->TerminalAt(1, 0, 0);
        Terminal* u = body->TerminalAt(2, 0, 0);
        Terminal* from = direction == Physics::kPlusX ? t : u;
        EXPECT_TRUE(Physics::CutLink(from, direction)) << direction;
        EXPECT_EQ(t->Neighbor(Physics::kPlusX), nullptr);
        EXPECT_EQ(u->Neighbor(Physics::kMinusX), nullptr);
        EXPECT_TRUE(t->broken && u->broken);
        EXPECT_EQ(t->AxisRestLength().x, 10.0);  // each keeps its outer link
        EXPECT_EQ(u->AxisRestLength().x, 10.0);
        EXPECT_FALSE(Physics::CutLink(from, direction)) << "already cut";
    }
}

TEST(Fracture, PieceSizesCountGroupsJoinedByIntactLinks) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cutsPlusX;  // (i, j) of the lower end of a cut x link
        std::vector<std::pair<int, int>> cutsPlusY;
        std::vector<int32_t> sizes;
    };
    const Case cases[] = {
        {"intact", {}, {}, {12}},
        {"one link cut: still one piece", {{1, 0}}, {}, {12}},
        {"cut across between columns 1 and 2", {{1, 0}, {1, 1}, {1, 2}}, {}, {6, 6}},
        {"cut across, one link left", {{1, 0}, {1, 1}}, {}, {12}},
        {"corner cut loose", {{0, 0}}, {{0, 0}}, {11, 1}},
        {"three pieces", {{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}}, {}, {6, 3, 3}},
    };
    for (const Case& c : cases) {
        auto body = FracturingBody(4, 3, 1, 0.5, 1.5, 6.5);  // 4 columns, 3 rows
        for (auto [i, j] : c.cutsPlusX) Physics::CutLink(body->TerminalAt(i, j, 0), Physics::kPlusX);
        for (auto [i, j] : c.cutsPlusY) Physics::CutLink(body->TerminalAt(i, j, 0), Physics::kPlusY);
        EXPECT_EQ(Physics::PieceSizes(*body), c.sizes) << c.name;
    }
    // Cells left empty by the blueprint part a lattice as a cut does.
    auto gapped = MakeBody(5, 1, 1, 1, Vector3(10, 10, 10), Vector3(), [](int i, int, int) { return i != 2; });
    EXPECT_EQ(Physics::PieceSizes(*gapped), (std::vector<int32_t>{2, 2}));
}

TEST(Fracture, CountingPiecesAgainInTheSameRoomForgetsTheLastCount) {
    // The weapon keeps one room for every report: a count must not see the marks or the sizes
    // a count of a larger, a smaller or a cut body left there.
    auto large = FracturingBody(4, 3, 1, 0.5, 1.5, 6.5);
    auto small = FracturingBody(2, 1, 1, 0.5, 1.5, 6.5);
    Physics::PieceCount work;
    EXPECT_EQ(Physics::CountPieces(*large, work), (std::vector<int32_t>{12}));
    EXPECT_EQ(Physics::CountPieces(*small, work), (std::vector<int32_t>{2}));
    Physics::CutLink(small->TerminalAt(0, 0, 0), Physics::kPlusX);
    EXPECT_EQ(Physics::CountPieces(*small, work), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(Physics::CountPieces(*large, work), (std::vector<int32_t>{12}));
}
