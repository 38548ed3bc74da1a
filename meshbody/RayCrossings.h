#pragma once
// The inside test of blueprint generation counts where a ray meets a closed mesh; both mesh
// bodies count the same way, over their own vertex layouts.

#include "Geometry.h"

#include <cstddef>
#include <vector>

// Number of distinct points where the ray from origin along direction meets the triangles,
// from either side. cornersOf(t, a, b, c) writes the three corners of triangle t.
template <typename CornersOf>
int CountRayCrossings(size_t triangleCount, CornersOf cornersOf, const Physics::FloatVector3& origin,
                      const Physics::FloatVector3& direction)
{
    using Physics::FloatVector3;
    using Physics::RayHitsTriangle;
    // A ray through an edge or corner shared by several triangles hits each of them at the same
    // point; counting that point once keeps the parity right.
    std::vector<FloatVector3> hits;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        FloatVector3 a, b, c, h;
        cornersOf(t, a, b, c);
        // Every winding is tried, so a triangle is met from either side.
        if (!RayHitsTriangle(a, b, c, origin, direction, h) && !RayHitsTriangle(c, a, b, origin, direction, h) &&
            !RayHitsTriangle(b, a, c, origin, direction, h) && !RayHitsTriangle(b, c, a, origin, direction, h))
            continue;
        bool seen = false;
        for (const FloatVector3& earlier : hits)
        {
            float dx = earlier.x - h.x, dy = earlier.y - h.y, dz = earlier.z - h.z;
            if (dx * dx + dy * dy + dz * dz == 0.0f)
            {
                seen = true;
                break;
            }
        }
        if (!seen)
            hits.push_back(h);
    }
    return static_cast<int>(hits.size());
}
