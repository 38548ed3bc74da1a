/*
 * Checks geometric queries against hand-worked answers: the nearest point on a segment, a ray
 * against a one-sided triangle, and which side of an edge a point lies on. The segment and ray
 * queries write results through reference arguments, so the tests declare those first and compare
 * them after the call. The segment table also holds the distance-only function to the distance the
 * full one reports.
 */
#include <gtest/gtest.h>

#include "Geometry.h"

using Physics::FloatVector3;

TEST(SegmentPoint, NearestPointDistanceAndParameter) {
    struct Case {
        const char* name;
        double seg[6];
        double p[3];
        double near[3];
        // t is the fraction of the way from the first end to the second, held to 0..1. In the
        // reversed row the start is x = 10, so the near point x = 2.5 gives (10 - 2.5) / 10 =
        // 0.75. A segment of no length must give 0, not 0 / 0.
        double dist, t;
    };
    const Case cases[] = {
        {"beside the middle", {0, 0, 0, 10, 0, 0}, {5, 5, 0}, {5, 0, 0}, 5, 0.5},
        {"before the start", {0, 0, 0, 10, 0, 0}, {-3, 4, 0}, {0, 0, 0}, 5, 0},
        {"past the end", {0, 0, 0, 10, 0, 0}, {13, 0, 4}, {10, 0, 0}, 5, 1},
        {"degenerate segment", {1, 2, 3, 1, 2, 3}, {1, 2, 8}, {1, 2, 3}, 5, 0},
        {"reversed, beside", {10, 0, 0, 0, 0, 0}, {2.5, 0, -1}, {2.5, 0, 0}, 1, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double nx, ny, nz, dist, t;
        Physics::line_seg_point_near_3d(c.seg[0], c.seg[1], c.seg[2], c.seg[3], c.seg[4], c.seg[5],
                                        c.p[0], c.p[1], c.p[2], nx, ny, nz, dist, t);
        EXPECT_DOUBLE_EQ(nx, c.near[0]);
        EXPECT_DOUBLE_EQ(ny, c.near[1]);
        EXPECT_DOUBLE_EQ(nz, c.near[2]);
        EXPECT_DOUBLE_EQ(dist, c.dist);
        EXPECT_DOUBLE_EQ(t, c.t);
        EXPECT_DOUBLE_EQ(Physics::line_seg_point_dist_3d(c.seg[0], c.seg[1], c.seg[2], c.seg[3],
                                                         c.seg[4], c.seg[5], c.p[0], c.p[1], c.p[2]),
                         c.dist);
    }
}

TEST(SegmentPoint, EndsAreReturnedExactly) {
    // 0.1 + 1 * (0.7 - 0.1) is not 0.7 in doubles; the far end must come back bit for bit.
    double nx, ny, nz, dist, t;
    Physics::line_seg_point_near_3d(0.1, 0.2, 0.3, 0.7, 0.9, 1.3, 5, 5, 5, nx, ny, nz, dist, t);
    // EXPECT_EQ, because EXPECT_DOUBLE_EQ accepts a few units in the last place and would let the
    // rounding error pass.
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(nx, 0.7);
    EXPECT_EQ(ny, 0.9);
    EXPECT_EQ(nz, 1.3);
}

TEST(RayHitsTriangle, FrontFaceBackFaceAndBehind) {
    // Counter-clockwise seen from +z, so a ray going down meets the front face.
    const FloatVector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    const FloatVector3 down(0, 0, -1);
    FloatVector3 hit(9, 9, 9);

    EXPECT_TRUE(Physics::RayHitsTriangle(a, b, c, FloatVector3(0.25f, 0.25f, 1), down, hit));
    EXPECT_FLOAT_EQ(hit.x, 0.25f);
    EXPECT_FLOAT_EQ(hit.y, 0.25f);
    EXPECT_FLOAT_EQ(hit.z, 0.0f);

    // Reversed winding: the ray meets the back face.
    EXPECT_FALSE(Physics::RayHitsTriangle(a, c, b, FloatVector3(0.25f, 0.25f, 1), down, hit));
    // Starting below the plane and pointing away from it.
    EXPECT_FALSE(Physics::RayHitsTriangle(a, b, c, FloatVector3(0.25f, 0.25f, -1), down, hit));
    // Parallel to the plane.
    EXPECT_FALSE(Physics::RayHitsTriangle(a, b, c, FloatVector3(0.25f, 0.25f, 1),
                                          FloatVector3(1, 0, 0), hit));

    // Outside the triangle: no hit, but the plane point is still written.
    hit = FloatVector3(9, 9, 9);
    // 0.8 + 0.8 is beyond the slanted edge x + y = 1. Resetting hit to 9 first proves that this
    // call wrote it, so only the return value tells a hit from a miss.
    EXPECT_FALSE(Physics::RayHitsTriangle(a, b, c, FloatVector3(0.8f, 0.8f, 1), down, hit));
    EXPECT_FLOAT_EQ(hit.x, 0.8f);
    EXPECT_FLOAT_EQ(hit.z, 0.0f);
}

TEST(SameSideOfEdge, SignOfTheTripleProduct) {
    const FloatVector3 a(0, 0, 0), b(1, 0, 0), n(0, 0, 1);
    EXPECT_TRUE(Physics::SameSideOfEdge(a, b, FloatVector3(0.5f, 1, 0), n));
    EXPECT_TRUE(Physics::SameSideOfEdge(a, b, FloatVector3(0.5f, 0, 0), n));  // on the edge
    EXPECT_FALSE(Physics::SameSideOfEdge(a, b, FloatVector3(0.5f, -1, 0), n));
    // A NaN coordinate must count as the wrong side, not slip through as a match.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics::SameSideOfEdge(a, b, FloatVector3(nan, 1, 0), n));
}
