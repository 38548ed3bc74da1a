/*
 * Finds the nearest point of a segment to a point in doubles, and intersects a ray with a
 * one-sided triangle in floats. The segment half computes a clamped parameter, turns it into a
 * point, then measures the distance; the distance-only function runs the same path and drops the
 * rest. The triangle half meets the ray with the plane first, then tests that point against the
 * three edges. No state is kept between calls.
 */
#include "Geometry.h"

#include <cmath>

namespace Physics {

namespace {

// Segment parameter of the point nearest to (x, y, z), clamped to [0, 1]; 0 for a
// degenerate segment so it never divides by a zero length.
double SegmentParameter(double x1, double y1, double z1, double x2, double y2, double z2,
                        double x, double y, double z) {
    if (x1 == x2 && y1 == y2 && z1 == z2) return 0.0;
    const double dx = x1 - x2, dy = y1 - y2, dz = z1 - z2;
    // Both vectors run backwards from the first end, so their signs cancel. For a segment from x =
    // 0 to 4 and a point at x = 1, this gives (-4 * -1) / 16 = 0.25.
    double t = (dx * (x1 - x) + dy * (y1 - y) + dz * (z1 - z)) / (dx * dx + dy * dy + dz * dz);
    if (t > 0.0) {
        if (t > 1.0) t = 1.0;
    } else {
        // A NaN t fails the comparison above and also becomes 0 here.
        t = 0.0;
    }
    return t;
}

void PointAt(double x1, double y1, double z1, double x2, double y2, double z2, double t,
             double& nx, double& ny, double& nz) {
    // The ends are returned exactly rather than through 0 * d or 1 * d rounding.
    if (t == 0.0) {
        nx = x1; ny = y1; nz = z1;
    } else if (t == 1.0) {
        nx = x2; ny = y2; nz = z2;
    } else {
        nx = x1 + t * (x2 - x1);
        ny = y1 + t * (y2 - y1);
        nz = z1 + t * (z2 - z1);
    }
}

FloatVector3 Sub(const FloatVector3& a, const FloatVector3& b) {
    return FloatVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

FloatVector3 CrossF(const FloatVector3& a, const FloatVector3& b) {
    return FloatVector3(static_cast<float>(a.y * b.z - a.z * b.y),
                        static_cast<float>(a.z * b.x - a.x * b.z),
                        static_cast<float>(a.x * b.y - a.y * b.x));
}

float DotF(const FloatVector3& a, const FloatVector3& b) {
    return static_cast<float>(a.x * b.x + a.y * b.y + a.z * b.z);
}

}  // namespace

double line_seg_point_dist_3d(double x1, double y1, double z1, double x2, double y2, double z2,
                              double x, double y, double z) {
    double nx, ny, nz, dist, t;
    line_seg_point_near_3d(x1, y1, z1, x2, y2, z2, x, y, z, nx, ny, nz, dist, t);
    return dist;
}

void line_seg_point_near_3d(double x1, double y1, double z1, double x2, double y2, double z2,
                            double x, double y, double z, double& nx, double& ny, double& nz,
                            double& dist, double& t) {
    t = SegmentParameter(x1, y1, z1, x2, y2, z2, x, y, z);
    PointAt(x1, y1, z1, x2, y2, z2, t, nx, ny, nz);
    const double dx = nx - x, dy = ny - y, dz = nz - z;
    dist = std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool SameSideOfEdge(const FloatVector3& a, const FloatVector3& b, const FloatVector3& p,
                    const FloatVector3& n) {
    // The sign depends on winding: a to b must run in the order that produced n.
    const float d = DotF(CrossF(Sub(b, a), Sub(p, a)), n);
    return d >= 0.0f;  // false for NaN
}

bool RayHitsTriangle(const FloatVector3& a, const FloatVector3& b, const FloatVector3& c,
                     const FloatVector3& origin, const FloatVector3& direction, FloatVector3& hit) {
    const FloatVector3 n = CrossF(Sub(b, a), Sub(c, b));
    const float denom = DotF(direction, n);
    // Parallel rays and back faces are rejected; !(denom < 0) also rejects NaN.
    if (!(denom < 0.0f)) return false;
    // For n = (0, 0, 1), a plane at z = 0, an origin at z = 2 and direction (0, 0, -1), denom is
    // -1 and t is 2. The direction need not be unit length, as t counts in multiples of it.
    const float t = -DotF(Sub(origin, a), n) / denom;
    if (t < 0.0f) return false;
    hit = FloatVector3(origin.x + t * direction.x, origin.y + t * direction.y,
                       origin.z + t * direction.z);
    // Points exactly on an edge count as hits, so triangles sharing an edge can both report one.
    return SameSideOfEdge(a, b, hit, n) && SameSideOfEdge(b, c, hit, n) &&
           SameSideOfEdge(c, a, hit, n);
}

}  // namespace Physics
