#include "RayCrossingGrid.h"

#include "RayCrossings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace
{
using Physics::FloatVector3;

// A closed, bumpy box surface over a regular grid of vertices: the top and bottom are height
// fields of n x n quads split into two triangles each, joined by four walls, so that rays from
// lattice points run through shared vertices and along shared edges.
std::vector<FloatVector3> BumpyBox(int n)
{
    auto top = [](int i, int j) { return FloatVector3(float(i), 10.0f + 0.25f * float((i * 7 + j * 3) % 5), float(j)); };
    auto bottom = [](int i, int j) { return FloatVector3(float(i), -0.5f * float((i + j) % 3), float(j)); };
    std::vector<FloatVector3> corners;
    auto triangle = [&](FloatVector3 a, FloatVector3 b, FloatVector3 c) { corners.insert(corners.end(), {a, b, c}); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            triangle(top(i, j), top(i, j + 1), top(i + 1, j + 1));
            triangle(top(i, j), top(i + 1, j + 1), top(i + 1, j));
            triangle(bottom(i, j), bottom(i + 1, j + 1), bottom(i, j + 1));
            triangle(bottom(i, j), bottom(i + 1, j), bottom(i + 1, j + 1));
        }
    for (int s = 0; s < n; ++s)
    {
        triangle(bottom(s, 0), top(s, 0), top(s + 1, 0));
        triangle(bottom(s, 0), top(s + 1, 0), bottom(s + 1, 0));
        triangle(bottom(s, n), top(s + 1, n), top(s, n));
        triangle(bottom(s, n), bottom(s + 1, n), top(s + 1, n));
        triangle(bottom(0, s), top(0, s + 1), top(0, s));
        triangle(bottom(0, s), bottom(0, s + 1), top(0, s + 1));
        triangle(bottom(n, s), top(n, s), top(n, s + 1));
        triangle(bottom(n, s), top(n, s + 1), bottom(n, s + 1));
    }
    return corners;
}

int CountByAllTriangles(const std::vector<FloatVector3>& corners, const FloatVector3& origin, const FloatVector3& direction)
{
    auto cornersOf = [&corners](size_t t, FloatVector3& a, FloatVector3& b, FloatVector3& c) {
        a = corners[3 * t], b = corners[3 * t + 1], c = corners[3 * t + 2];
    };
    return CountRayCrossings(corners.size() / 3, cornersOf, origin, direction);
}
}

TEST(RayCrossingGrid, CountsLikeEveryTriangleForRaysThroughVerticesEdgesAndNearMisses)
{
    const int n = 12;
    const std::vector<FloatVector3> corners = BumpyBox(n);
    std::set<std::tuple<float, float, float>> vertices;
    for (const FloatVector3& p : corners)
        vertices.insert({p.x, p.y, p.z});
    const FloatVector3 directions[] = {{0, 1, 0}, {0, 0, 1}, {0.1f, 0.1f, 1.0f}, {0.1f, -0.1f, 1.0f}, {0, -1, 0}};
    for (const FloatVector3& direction : directions)
    {
        RayCrossingGrid grid(corners, direction);
        int odd = 0, compared = 0;
        // Rays through every vertex (and, along the axes, along every edge in their plane), from
        // outside the box and from inside, and rays a few ulps beside them.
        for (const auto& [x, y, z] : vertices)
            for (float back : {20.0f, 0.5f})
                for (int ulps : {0, 1, -1, 3})
                {
                    FloatVector3 origin(x - back * direction.x, y - back * direction.y, z - back * direction.z);
                    for (int u = 0; u < std::abs(ulps); ++u)
                    {
                        origin.x = std::nextafter(origin.x, ulps > 0 ? 1000.0f : -1000.0f);
                        origin.y = std::nextafter(origin.y, ulps > 0 ? -1000.0f : 1000.0f);
                    }
                    const int expected = CountByAllTriangles(corners, origin, direction);
                    ASSERT_EQ(grid.CountCrossings(origin), expected)
                        << "direction " << direction.x << " " << direction.y << " " << direction.z << ", origin "
                        << origin.x << " " << origin.y << " " << origin.z;
                    ++compared;
                    odd += expected % 2;
                }
        // Both parities occur, so the rays do cross the surface and leave it.
        EXPECT_GT(odd, 0);
        EXPECT_LT(odd, compared);
        // Binning has to pay: a ray through the box's middle is tried against a handful of
        // triangles, not all of them.
        EXPECT_LT(grid.CandidateCount(FloatVector3(6.3f, 5.0f, 6.3f)), corners.size() / 3 / 10);
    }
}

TEST(RayCrossingGrid, RandomSoupWithSliversAndFarOriginsCountsLikeEveryTriangle)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f), offset(-2.0f, 2.0f), tiny(-1e-4f, 1e-4f);
    std::vector<FloatVector3> corners;
    for (int t = 0; t < 400; ++t)
    {
        FloatVector3 a(coordinate(random), coordinate(random), coordinate(random));
        FloatVector3 b(a.x + offset(random), a.y + offset(random), a.z + offset(random));
        // Every fourth triangle is a sliver whose third corner lies almost on its first edge.
        FloatVector3 c = t % 4 == 0 ? FloatVector3(0.5f * (a.x + b.x) + tiny(random), 0.5f * (a.y + b.y), 0.5f * (a.z + b.z))
                                    : FloatVector3(a.x + offset(random), a.y + offset(random), a.z + offset(random));
        corners.insert(corners.end(), {a, b, c});
    }
    // A triangle with a corner that is not finite is tried by every ray, as the reference does.
    corners.insert(corners.end(), {FloatVector3(0, 0, 0), FloatVector3(std::numeric_limits<float>::infinity(), 0, 0),
                                   FloatVector3(0, 0, 1)});
    const FloatVector3 direction(0.1f, -0.1f, 1.0f);
    RayCrossingGrid grid(corners, direction);
    int hitting = 0;
    for (int r = 0; r < 20000; ++r)
    {
        // Aim most rays at a corner, so they pass through or right beside it.
        const FloatVector3& target = corners[3 * size_t(random() % 400) + random() % 3];
        const float back = r % 10 == 0 ? 1000.0f : 60.0f;  // some from beyond the mesh's reach
        FloatVector3 origin(target.x - back * direction.x, target.y - back * direction.y, target.z - back * direction.z);
        if (r % 3 == 1)
            origin.x = std::nextafter(origin.x, 1000.0f);
        const int expected = CountByAllTriangles(corners, origin, direction);
        ASSERT_EQ(grid.CountCrossings(origin), expected) << "ray " << r;
        hitting += expected > 0;
    }
    EXPECT_GT(hitting, 1000);
}

TEST(RayCrossingGrid, AMeshWithoutTrianglesIsNeverCrossed)
{
    RayCrossingGrid grid({}, FloatVector3(0, 0, 1));
    EXPECT_EQ(grid.CountCrossings(FloatVector3(1, 2, 3)), 0);
}
