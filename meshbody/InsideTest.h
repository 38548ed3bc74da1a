#pragma once
// The parity test of blueprint generation, for all nodes of a lattice at once: a point is inside
// a closed mesh when the ray from it along the first direction and the ray from beside it along
// the second both cross the mesh an odd number of times.

#include "RayCrossingGrid.h"

#include <vector>

// The rays of blueprint generation: two slanted rays, the second slightly beside the first, so
// that neither a lattice-aligned mesh edge nor one unlucky ray decides alone.
namespace BlueprintRays
{
const Physics::FloatVector3 first(0.1f, 0.1f, 1.0f);
const Physics::FloatVector3 secondOffset(0.01f, 0.0f, 0.0f);
const Physics::FloatVector3 second(0.1f, -0.1f, 1.0f);
}

class InsideTest
{
public:
    // corners holds three corners per triangle; the second ray starts at point + secondOffset.
    InsideTest(const std::vector<Physics::FloatVector3>& corners, const Physics::FloatVector3& firstDirection,
               const Physics::FloatVector3& secondOffset, const Physics::FloatVector3& secondDirection);

    // The test blueprint generation uses, with BlueprintRays.
    static InsideTest ForBlueprints(const std::vector<Physics::FloatVector3>& corners);

    // Same answer as counting both rays against every triangle (CountRayCrossings).
    bool Contains(const Physics::FloatVector3& point);

private:
    RayCrossingGrid firstRays;
    RayCrossingGrid secondRays;
    Physics::FloatVector3 secondOffset;
};
