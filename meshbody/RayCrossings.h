#pragma once
// The inside test of blueprint generation counts where a ray meets a closed mesh; both mesh
// bodies count the same way, over their own vertex layouts.

#include "Geometry.h"

#include <cstddef>
#include <vector>

// True when the ray meets triangle abc from either side; h is then the hit point.
// RayHitsTriangle accepts only the winding that faces the ray, so (b, a, c), the reversed
// winding, is what catches triangles facing away. The other three orders are the same winding
// started at different corners: in single precision each start rounds the normal, the hit
// distance and the edge tests differently, so a ray grazing an edge that one start lets slip
// between two triangles is caught by another. The order is fixed, and must stay so: the first
// order that hits decides the hit point, and with it blueprint occupancy and every cache file
// written so far.
inline bool RayMeetsTriangle(const Physics::FloatVector3& a, const Physics::FloatVector3& b,
                             const Physics::FloatVector3& c, const Physics::FloatVector3& origin,
                             const Physics::FloatVector3& direction, Physics::FloatVector3& h)
{
    using Physics::RayHitsTriangle;
    return RayHitsTriangle(a, b, c, origin, direction, h) || RayHitsTriangle(c, a, b, origin, direction, h) ||
           RayHitsTriangle(b, a, c, origin, direction, h) || RayHitsTriangle(b, c, a, origin, direction, h);
}

// Appends h to hits unless a point at squared distance exactly 0 is already there. A ray through
// an edge or corner shared by several triangles hits each of them at the same point; counting
// that point once keeps the parity right.
inline void AddDistinctHit(std::vector<Physics::FloatVector3>& hits, const Physics::FloatVector3& h)
{
    for (const Physics::FloatVector3& earlier : hits)
    {
        float dx = earlier.x - h.x, dy = earlier.y - h.y, dz = earlier.z - h.z;
        if (dx * dx + dy * dy + dz * dz == 0.0f)
            return;
    }
    hits.push_back(h);
}

// Number of distinct points where the ray from origin along direction meets the triangles,
// from either side, trying every triangle. cornersOf(t, a, b, c) writes the three corners of
// triangle t. This is the reference that RayCrossingGrid reproduces for many rays.
template <typename CornersOf>
int CountRayCrossings(size_t triangleCount, CornersOf cornersOf, const Physics::FloatVector3& origin,
                      const Physics::FloatVector3& direction)
{
    std::vector<Physics::FloatVector3> hits;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        Physics::FloatVector3 a, b, c, h;
        cornersOf(t, a, b, c);
        if (RayMeetsTriangle(a, b, c, origin, direction, h))
            AddDistinctHit(hits, h);
    }
    return static_cast<int>(hits.size());
}
