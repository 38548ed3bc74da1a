#pragma once

// Free geometric functions: point-to-segment distance on doubles, and the
// single-precision ray-triangle test used when lattices are generated from meshes.

namespace Physics {

// Distance from point (x, y, z) to the segment (x1, y1, z1)-(x2, y2, z2); a segment whose
// ends coincide is treated as that single point.
double line_seg_point_dist_3d(double x1, double y1, double z1, double x2, double y2, double z2,
                              double x, double y, double z);

// Nearest point (nx, ny, nz) of the segment to (x, y, z), its distance and the segment
// parameter t in [0, 1] (0 at the first end, 1 at the second; ends are returned exactly).
void line_seg_point_near_3d(double x1, double y1, double z1, double x2, double y2, double z2,
                            double x, double y, double z, double& nx, double& ny, double& nz,
                            double& dist, double& t);

// Three floats, the precision of mesh data; built from any renderer vector by its components.
struct FloatVector3 {
    float x, y, z;
    FloatVector3() : x(0.0f), y(0.0f), z(0.0f) {}
    FloatVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // From a pointer to three consecutive floats.
    explicit FloatVector3(const float* p) : x(p[0]), y(p[1]), z(p[2]) {}
};

// True when ((b - a) x (p - a)) . n >= 0, computed in float; a NaN dot product counts as false.
bool SameSideOfEdge(const FloatVector3& a, const FloatVector3& b, const FloatVector3& p,
                    const FloatVector3& n);

// True when the ray from origin along direction hits the front face of triangle abc
// (counter-clockwise seen from the ray's side). The plane hit point is written to hit
// whenever the ray meets the front-facing plane ahead of its origin, even if it then
// misses the triangle.
bool RayHitsTriangle(const FloatVector3& a, const FloatVector3& b, const FloatVector3& c,
                     const FloatVector3& origin, const FloatVector3& direction, FloatVector3& hit);

}  // namespace Physics
