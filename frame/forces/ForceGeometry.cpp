#include "frame/forces/ForceGeometry.h"

#include <cmath>

#include "Geometry.h"

namespace ForceGeometry
{

Physics::Vector3 NearestOnSegment(const Physics::Vector3& a, const Physics::Vector3& b,
                                  const Physics::Vector3& p, double* distance)
{
    double nx = 0.0, ny = 0.0, nz = 0.0, t = 0.0;
    Physics::line_seg_point_near_3d(a.x, a.y, a.z, b.x, b.y, b.z, p.x, p.y, p.z, nx, ny, nz,
                                    *distance, t);
    return Physics::Vector3(nx, ny, nz);
}

double DistanceToSegment(const Physics::Vector3& a, const Physics::Vector3& b,
                         const Physics::Vector3& p)
{
    return Physics::line_seg_point_dist_3d(a.x, a.y, a.z, b.x, b.y, b.z, p.x, p.y, p.z);
}

Physics::Vector3 PushOutCorrection(const Physics::Vector3& x, const Physics::Vector3& nearest,
                                   double radius)
{
    Physics::Vector3 v = x - nearest;
    const double length = v.Length();
    // Below the guard the direction is meaningless; the zero vector then moves the terminal
    // onto the nearest point instead of dividing by a vanishing length.
    if (length > kNormaliseGuard)
        v = v / length;
    const Physics::Vector3 target = nearest + v * radius;
    return target - x;
}

SpringStretch StretchSpring(const Physics::Vector3& dragPoint, const Physics::Vector3& terminal,
                            double textureHeight)
{
    // Shorter springs than this have no direction to point in; the two knobs then coincide and
    // show the grab alone, instead of dividing the texture height by a vanishing length.
    constexpr double kShortestSpring = 1e-3;
    SpringStretch s;
    s.length = (terminal - dragPoint).Length();
    s.visible = s.length >= kShortestSpring;
    if (s.visible)
        s.textureScale = textureHeight / s.length;
    return s;
}

}  // namespace ForceGeometry
