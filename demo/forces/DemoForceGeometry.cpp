#include "forces/DemoForceGeometry.h"

#include <cmath>

#include "Fracture.h"
#include "Terminal.h"

namespace ForceGeometry
{

int CutAlongSegment(Physics::Body& body, const Physics::Vector3& a, const Physics::Vector3& b)
{
    const double savedMin = body.restLengthMultMin;
    const double savedMax = body.restLengthMultMax;
    const double savedAngle = body.angleDifMax;
    body.restLengthMultMin = kCutRestLengthMultMin;
    body.restLengthMultMax = kCutRestLengthMultMax;
    body.angleDifMax = kCutAngleDifMax;

    const double radius = kCutRadiusFactor * body.terminalSpacing.x;
    int cutting = 0;
    for (Physics::Terminal* t : body.terminalList)
    {
        double distance = 0.0;
        const Physics::Vector3 n = NearestOnSegment(a, b, t->Position(), &distance);
        if (!(distance < radius))
            continue;
        const Physics::Vector3 c = PushOutCorrection(t->Position(), n, radius);
        t->Displacement() += c * 2.0;
        // Test the links as if the terminal had already been pushed out once, so the links
        // that the push is about to stretch are the ones that tear.
        t->Position() += c;
        if (t->DoBreakage())
            ++cutting;
        t->Position() -= c;
    }

    body.restLengthMultMin = savedMin;
    body.restLengthMultMax = savedMax;
    body.angleDifMax = savedAngle;
    return cutting;
}

namespace
{
// Where the segment p-q crosses the triangle abc (as a fraction of the way from p), or a value
// outside [0, 1] when it misses it or runs parallel to it.
double SegmentCrossesTriangle(const Physics::Vector3& p, const Physics::Vector3& q, const Physics::Vector3& a,
                              const Physics::Vector3& b, const Physics::Vector3& c)
{
    const Physics::Vector3 d = q - p, e1 = b - a, e2 = c - a;
    const Physics::Vector3 h = d.Cross(e2);
    const double det = e1.Dot(h);
    if (std::fabs(det) < 1e-12)
        return -1.0;
    const Physics::Vector3 s = p - a;
    const double u = s.Dot(h) / det;
    if (u < 0.0 || u > 1.0)
        return -1.0;
    const Physics::Vector3 qv = s.Cross(e1);
    const double v = d.Dot(qv) / det;
    if (v < 0.0 || u + v > 1.0)
        return -1.0;
    return e2.Dot(qv) / det;
}

// True when the segment p-q crosses the plane through a with unit normal n at a point closer
// than reach to the segment a-b.
bool CrossesNearRay(const Physics::Vector3& p, const Physics::Vector3& q, const Physics::Vector3& a,
                    const Physics::Vector3& n, const Physics::Vector3& rayA, const Physics::Vector3& rayB,
                    double reach)
{
    const double dp = (p - a).Dot(n), dq = (q - a).Dot(n);
    if ((dp > 0.0) == (dq > 0.0) || dp == dq)
        return false;
    const Physics::Vector3 x = p + (q - p) * (dp / (dp - dq));
    return DistanceToSegment(rayA, rayB, x) < reach;
}
}  // namespace

int CutAcrossSweep(Physics::Body& body, const Physics::Vector3& a0, const Physics::Vector3& b0,
                   const Physics::Vector3& a1, const Physics::Vector3& b1)
{
    // The swept surface as two triangles; from a camera that stays put the second one is empty.
    const Physics::Vector3 triangles[2][3] = {{a0, b0, b1}, {a0, b1, a1}};
    Physics::Vector3 normals[2];
    bool swept[2];
    for (int n = 0; n < 2; ++n)
    {
        normals[n] = (triangles[n][1] - triangles[n][0]).Cross(triangles[n][2] - triangles[n][0]);
        const double area = normals[n].Length();
        // Below this the rays did not move apart: a still mouse sweeps nothing.
        swept[n] = area > 1e-6 * (b1 - a1).Dot(b1 - a1);
        if (swept[n])
            normals[n] = normals[n] / area;
    }
    if (!swept[0] && !swept[1])
        return 0;

    const double push = kSweepGapPush * body.terminalSpacing.x;
    // The ray pushes what it touches up to twice its cutting radius ahead of itself, where the
    // next step's sweep would start behind it: links crossing the swept plane that close to the
    // ray are cut as well, or a stroke could push a seam ahead of it through the whole body.
    const double lead = 2.0 * kCutRadiusFactor * body.terminalSpacing.x;
    int cut = 0;
    for (Physics::Terminal* t : body.terminalList)
        for (int direction : {Physics::kPlusX, Physics::kPlusY, Physics::kPlusZ})
        {
            Physics::Terminal* u = t->Neighbor(direction);
            if (!u)
                continue;
            for (int n = 0; n < 2; ++n)
            {
                if (!swept[n])
                    continue;
                const double at = SegmentCrossesTriangle(t->Position(), u->Position(), triangles[n][0], triangles[n][1],
                                                         triangles[n][2]);
                if (!(at >= 0.0 && at <= 1.0) && !CrossesNearRay(t->Position(), u->Position(), triangles[n][0], normals[n],
                                                                 a1, b1, lead))
                    continue;
                Physics::CutLink(t, direction);
                const double side = (t->Position() - triangles[n][0]).Dot(normals[n]) < 0.0 ? -1.0 : 1.0;
                t->Displacement() += normals[n] * (side * push);
                u->Displacement() -= normals[n] * (side * push);
                ++cut;
                break;
            }
        }
    return cut;
}

RespawnPose MakeRespawnPose(const BoardLayout& l, int firstDraw, int secondDraw)
{
    RespawnPose pose;
    const double w = l.width - 200.0;
    pose.x = (firstDraw % 1000) / 1000.0 * w + 100.0 - w / 2.0;
    pose.y = l.HalfHeight() + 200.0;
    pose.angle = static_cast<float>((secondDraw % 1000) / 1000.0f * 2.0f * 3.14f);
    return pose;
}

}  // namespace ForceGeometry
