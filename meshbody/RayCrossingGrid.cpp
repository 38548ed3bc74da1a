#include "RayCrossingGrid.h"

#include "RayCrossings.h"

#include <algorithm>
#include <cmath>

namespace
{
using Physics::FloatVector3;

bool IsFinite(const FloatVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

double Coordinate(const FloatVector3& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

double Distance(const FloatVector3& p, const FloatVector3& q)
{
    const double dx = double(p.x) - q.x, dy = double(p.y) - q.y, dz = double(p.z) - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// How far from its triangle a reported hit point can lie, for rays whose origin is within
// `reach` of the mesh's origin (per coordinate). RayHitsTriangle works in single precision:
// the hit point is rounded (a few ulps of the coordinates involved), the plane it lies in is
// that of the rounded normal, and the edge tests accept points the rounding puts on their side.
// A ray running nearly along the plane is moved along itself by the rounding of its distance,
// which does not move it across the direction. The rounded normal of a well-shaped triangle is
// off by far less than 1 %, which tilts the plane by less than 1 % of the triangle's size; a
// sliver's normal may be off arbitrarily, but the hit then still lies within the triangle's
// size of its corner a (the distance from any triangle point to the plane through a).
double HitMargin(const FloatVector3& a, const FloatVector3& b, const FloatVector3& c, double reach)
{
    const double ab = Distance(a, b), bc = Distance(b, c), ca = Distance(c, a);
    const double size = std::max(ab, std::max(bc, ca));
    const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double e2[3] = {double(c.x) - b.x, double(c.y) - b.y, double(c.z) - b.z};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double area2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const bool sliver = !(area2 >= 0.01 * ab * bc);
    // Single-precision rounding is 6e-8 per operation; 1e-4 leaves room for some hundred of them.
    const double rounding = 1e-4 * (8.0 * reach + size);
    return rounding + (sliver ? 2.0 * size : 0.01 * size);
}
}

RayCrossingGrid::RayCrossingGrid(const std::vector<FloatVector3>& cornerList, const FloatVector3& rayDirection)
    : corners(cornerList), direction(rayDirection)
{
    const double d[3] = {direction.x, direction.y, direction.z};
    axis = 0;
    for (int n = 1; n < 3; ++n)
        if (std::fabs(d[n]) > std::fabs(d[axis]))
            axis = n;
    acrossU = axis == 0 ? 1 : 0;
    acrossV = axis == 2 ? 1 : 2;
    slopeU = d[acrossU] / d[axis];
    slopeV = d[acrossV] / d[axis];

    const size_t triangleCount = corners.size() / 3;
    allTriangles.resize(triangleCount);
    for (size_t t = 0; t < triangleCount; ++t)
        allTriangles[t] = uint32_t(t);

    double largest = 0.0;
    for (const FloatVector3& p : corners)
        if (IsFinite(p))
            largest = std::max(largest, std::max(std::fabs(double(p.x)), std::max(std::fabs(double(p.y)), std::fabs(double(p.z)))));
    originReach = 2.0 * largest;

    // Projected bounds of every triangle, widened by its margin; a triangle with a corner that is
    // not finite has no bounds and goes into every bin.
    struct Bounds
    {
        double lowU, lowV, highU, highV;
        bool everywhere;
    };
    std::vector<Bounds> bounds(triangleCount);
    bool anyBounded = false;
    double lowU = 0, lowV = 0, highU = 0, highV = 0;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const FloatVector3* p = &corners[3 * t];
        Bounds& box = bounds[t];
        box.everywhere = !IsFinite(p[0]) || !IsFinite(p[1]) || !IsFinite(p[2]);
        if (box.everywhere)
            continue;
        // Projection stretches lengths by at most 1 + |slopeU| + |slopeV| <= 3 per coordinate.
        const double margin = 3.0 * HitMargin(p[0], p[1], p[2], originReach);
        box.lowU = box.lowV = HUGE_VAL;
        box.highU = box.highV = -HUGE_VAL;
        for (int n = 0; n < 3; ++n)
        {
            double u, v;
            Project(p[n], u, v);
            box.lowU = std::min(box.lowU, u - margin);
            box.highU = std::max(box.highU, u + margin);
            box.lowV = std::min(box.lowV, v - margin);
            box.highV = std::max(box.highV, v + margin);
        }
        if (!anyBounded)
        {
            lowU = box.lowU, lowV = box.lowV, highU = box.highU, highV = box.highV;
            anyBounded = true;
        }
        lowU = std::min(lowU, box.lowU), lowV = std::min(lowV, box.lowV);
        highU = std::max(highU, box.highU), highV = std::max(highV, box.highV);
    }

    // About one bin per triangle, shaped like the projected mesh, so a ray meets a handful.
    columns = rows = triangleCount ? 1 : 0;
    minU = lowU, minV = lowV;
    if (anyBounded && highU > lowU && highV > lowV)
    {
        const double aspect = (highU - lowU) / (highV - lowV);
        const double bins = double(triangleCount);
        columns = int(std::clamp(std::ceil(std::sqrt(bins * aspect)), 1.0, 2048.0));
        rows = int(std::clamp(std::ceil(std::sqrt(bins / aspect)), 1.0, 2048.0));
        binWidth = (highU - lowU) / columns;
        binHeight = (highV - lowV) / rows;
    }

    // Two passes in triangle order, so every bin lists its triangles ascending and a ray meets
    // its candidates in the order the reference tries them.
    const size_t binCount = size_t(columns) * rows;
    binStart.assign(binCount + 1, 0);
    auto forEachBin = [&](const Bounds& box, auto visit) {
        if (box.everywhere)
        {
            for (size_t bin = 0; bin < binCount; ++bin)
                visit(bin);
            return;
        }
        const int c0 = BinColumn(box.lowU), c1 = BinColumn(box.highU);
        const int r0 = BinRow(box.lowV), r1 = BinRow(box.highV);
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r)
                visit(size_t(c) * rows + r);
    };
    for (size_t t = 0; t < triangleCount; ++t)
        forEachBin(bounds[t], [&](size_t bin) { ++binStart[bin + 1]; });
    for (size_t bin = 0; bin < binCount; ++bin)
        binStart[bin + 1] += binStart[bin];
    binTriangles.resize(binStart[binCount]);
    std::vector<uint32_t> filled(binStart.begin(), binStart.end() - 1);
    for (size_t t = 0; t < triangleCount; ++t)
        forEachBin(bounds[t], [&](size_t bin) { binTriangles[filled[bin]++] = uint32_t(t); });
}

void RayCrossingGrid::Project(const FloatVector3& p, double& u, double& v) const
{
    const double along = Coordinate(p, axis);
    u = Coordinate(p, acrossU) - along * slopeU;
    v = Coordinate(p, acrossV) - along * slopeV;
}

int RayCrossingGrid::BinColumn(double u) const
{
    // floor of a difference divided by a positive width never decreases as u grows, so a point
    // inside a triangle's bounds lands in one of the bins the triangle was put into.
    return int(std::clamp(std::floor((u - minU) / binWidth), 0.0, double(columns - 1)));
}

int RayCrossingGrid::BinRow(double v) const
{
    return int(std::clamp(std::floor((v - minV) / binHeight), 0.0, double(rows - 1)));
}

const uint32_t* RayCrossingGrid::Candidates(const FloatVector3& origin, size_t& count) const
{
    const double reach = std::max(std::fabs(double(origin.x)), std::max(std::fabs(double(origin.y)), std::fabs(double(origin.z))));
    if (!(reach <= originReach) || binStart.size() < 2)
    {
        count = allTriangles.size();
        return allTriangles.data();
    }
    double u, v;
    Project(origin, u, v);
    const size_t bin = size_t(BinColumn(u)) * rows + BinRow(v);
    count = binStart[bin + 1] - binStart[bin];
    return binTriangles.data() + binStart[bin];
}

size_t RayCrossingGrid::CandidateCount(const FloatVector3& origin) const
{
    size_t count;
    Candidates(origin, count);
    return count;
}

int RayCrossingGrid::CountCrossings(const FloatVector3& origin)
{
    size_t count;
    const uint32_t* candidates = Candidates(origin, count);
    hits.clear();
    for (size_t n = 0; n < count; ++n)
    {
        const FloatVector3* p = &corners[3 * size_t(candidates[n])];
        FloatVector3 h;
        if (RayMeetsTriangle(p[0], p[1], p[2], origin, direction, h))
            AddDistinctHit(hits, h);
    }
    return int(hits.size());
}
