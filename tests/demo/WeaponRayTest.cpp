#include <gtest/gtest.h>

#include "ForceTestBodies.h"
#include "Fracture.h"
#include "forces/DemoForceGeometry.h"
#include "forces/WeaponRay.h"
#include "frame/input/InputHandler.h"

using Physics::Vector3;

namespace
{

// A 5 x 5 x 1 lattice of spacing 10 in the x-y plane with generous fracture limits of its own,
// cut by a weapon ray along z through (25, 20): the terminals (2, 2) and (3, 2) lie 5 units to
// either side of it.
struct WeaponFixture : ::testing::Test
{
    const force_test::FractureSettings own{0.5, 1.5, 6.5};
    std::unique_ptr<Physics::Body> body = force_test::MakeBlock(5, 5, 1, 10.0, Vector3(), own);
    const Vector3 a{25, 20, -1000};
    const Vector3 b{25, 20, 4000};

    Physics::Terminal* At(int i, int j) { return body->TerminalAt(i, j, 0); }
};

}  // namespace

TEST_F(WeaponFixture, CutsTheLinksThePushWouldTearAndRestoresTheBodysLimits)
{
    ForceGeometry::CutAlongSegment(*body, a, b);

    EXPECT_EQ(body->restLengthMultMin, own.restLengthMultMin);
    EXPECT_EQ(body->restLengthMultMax, own.restLengthMultMax);
    EXPECT_EQ(body->angleDifMax, own.angleDifMax);

    // (2, 2) tested as if at x = 15: its +x link is stretched to 1.5 x rest, beyond the weapon's
    // 1.15 (though not beyond the body's own 1.5). (3, 2) tested at x = 35: its +x link is
    // squeezed to 0.5 x rest, below the weapon's 0.85.
    EXPECT_EQ(At(2, 2)->Neighbor(Physics::kPlusX), nullptr);
    EXPECT_EQ(At(3, 2)->Neighbor(Physics::kMinusX), nullptr);
    EXPECT_EQ(At(3, 2)->Neighbor(Physics::kPlusX), nullptr);
    EXPECT_EQ(At(4, 2)->Neighbor(Physics::kMinusX), nullptr);
    EXPECT_TRUE(At(2, 2)->broken && At(3, 2)->broken && At(4, 2)->broken);

    // Every other link of the lattice is intact, also the diagonal-free ones next to the ray.
    int cut = 0;
    for (const Physics::Terminal& t : body->terminals)
        for (int d = 0; d < Physics::kDirectionCount; ++d)
            if (t.HadNeighbor(d) && !t.Neighbor(d))
                ++cut;
    EXPECT_EQ(cut, 4);   // two links, each seen from both ends

    // The struck terminals are displaced by twice their correction; positions stay put.
    EXPECT_EQ(At(2, 2)->Displacement(), Vector3(-10, 0, 0));
    EXPECT_EQ(At(3, 2)->Displacement(), Vector3(10, 0, 0));
    EXPECT_EQ(At(2, 2)->Position(), Vector3(20, 20, 0));
    EXPECT_EQ(At(3, 2)->Position(), Vector3(30, 20, 0));
    EXPECT_EQ(At(1, 2)->Displacement(), Vector3(0, 0, 0));
}

TEST_F(WeaponFixture, BodysOwnLimitsWouldHaveKeptThoseLinks)
{
    // The same offsets under the body's own limits tear nothing: the cut is the weapon's doing.
    At(2, 2)->Position().x -= 5;
    EXPECT_FALSE(At(2, 2)->DoBreakage());
    At(2, 2)->Position().x += 5;
    At(3, 2)->Position().x += 5;
    EXPECT_FALSE(At(3, 2)->DoBreakage());
}

TEST_F(WeaponFixture, ARayMissingTheBodyCutsNothing)
{
    ForceGeometry::CutAlongSegment(*body, Vector3(25, 80, -1000), Vector3(25, 80, 4000));
    for (const Physics::Terminal& t : body->terminals)
    {
        EXPECT_FALSE(t.broken);
        EXPECT_EQ(t.Displacement(), Vector3(0, 0, 0));
    }
    EXPECT_EQ(body->restLengthMultMax, own.restLengthMultMax);
}

TEST(WeaponRay, PushOnlyRadiusIsNineteenTenthsOfASpacing)
{
    // On bodies that do not fracture the weapon only pushes, with its thinner radius.
    auto body = force_test::MakeLooseTerminals({Vector3(0, 18, 0), Vector3(0, 19, 0)}, 10.0);
    ForceGeometry::PushAwayFromSegment(*body, Vector3(-100, 0, 0), Vector3(4900, 0, 0),
                                       ForceGeometry::kWeaponPushRadiusFactor * 10.0);
    EXPECT_NEAR(body->terminals[0].Displacement().y, 1.0, 1e-12);
    EXPECT_EQ(body->terminals[1].Displacement(), Vector3(0, 0, 0));
}

TEST_F(WeaponFixture, SweepCutsEveryLinkItCrossesAndPartsTheBody)
{
    // Rays along z at x = 25, moved from above the lattice (y = 60) to some height below.
    struct Case { const char* name; double toY; int cut; std::vector<int32_t> pieces; };
    const Case cases[] = {
        {"still ray", 60, 0, {25}},
        // Cut down to two spacings below the ray, where its push reaches: rows 4 to 1.
        {"into the top rows", 25, 4, {25}},
        {"right through", -20, 5, {15, 10}},
    };
    for (const Case& c : cases)
    {
        body = force_test::MakeBlock(5, 5, 1, 10.0, Vector3(), own);
        const int cut = ForceGeometry::CutAcrossSweep(*body, Vector3(25, 60, -1000), Vector3(25, 60, 4000),
                                                      Vector3(25, c.toY, -1000), Vector3(25, c.toY, 4000));
        EXPECT_EQ(cut, c.cut) << c.name;
        EXPECT_EQ(Physics::PieceSizes(*body), c.pieces) << c.name;
        // Only links across the swept plane go, and their ends are pushed apart across it.
        for (int j = 0; j < 5; ++j)
        {
            const bool crossed = c.cut > 0 && j * 10.0 > c.toY - 20.0;
            EXPECT_EQ(At(2, j)->Neighbor(Physics::kPlusX) == nullptr, crossed) << c.name << " row " << j;
            EXPECT_NE(At(2, j)->Neighbor(Physics::kMinusX), nullptr) << c.name;
            EXPECT_EQ(At(3, j)->Displacement(), crossed ? Vector3(2, 0, 0) : Vector3()) << c.name << " row " << j;
            EXPECT_EQ(At(2, j)->Displacement(), crossed ? Vector3(-2, 0, 0) : Vector3()) << c.name << " row " << j;
        }
        EXPECT_EQ(body->restLengthMultMax, own.restLengthMultMax);
    }
}

TEST(WeaponRay, DoesNothingWhileTheLeftButtonIsUp)
{
    // Nothing may even cast a ray then: the camera is absent here, so any use of it fails.
    InputHandler input;
    input.mMouseDown[1] = true;   // the drag button does not arm the ray
    WeaponRay weapon;
    weapon.Initialize(nullptr, nullptr, &input);
    auto body = force_test::MakeBlock(3, 3, 3, 10.0, Vector3(), {0.85, 1.15, 1.5});

    weapon.Apply(body.get());

    for (const Physics::Terminal& t : body->terminals)
    {
        EXPECT_EQ(t.Displacement(), Vector3(0, 0, 0));
        EXPECT_FALSE(t.broken);
    }
}
