#pragma once
// Ray crossings for many parallel rays: the triangles are binned over the plane across the rays'
// direction, so that a ray is tried only against the triangles its line can meet instead of
// against the whole mesh.

#include "Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class RayCrossingGrid
{
public:
    // corners holds three corners per triangle, in triangle order; direction is the direction of
    // every ray counted later and must not be zero.
    RayCrossingGrid(const std::vector<Physics::FloatVector3>& corners, const Physics::FloatVector3& direction);

    // Number of distinct points where the ray from origin along the grid's direction meets the
    // triangles: the same count, bit for bit, as CountRayCrossings over every triangle.
    int CountCrossings(const Physics::FloatVector3& origin);

    // Triangles the ray from origin is tried against (for tests and the benchmark).
    size_t CandidateCount(const Physics::FloatVector3& origin) const;

private:
    // Point p seen along the direction: its coordinates across the direction, at the level
    // where the direction's largest coordinate is 0.
    void Project(const Physics::FloatVector3& p, double& u, double& v) const;
    // Bin of a projected point, clamped to the grid; monotonic in u and v.
    int BinColumn(double u) const;
    int BinRow(double v) const;
    // The triangle indices to try for origin, in ascending order, and their count.
    const uint32_t* Candidates(const Physics::FloatVector3& origin, size_t& count) const;

    std::vector<Physics::FloatVector3> corners;
    Physics::FloatVector3 direction;
    int axis = 2, acrossU = 0, acrossV = 1;
    double slopeU = 0.0, slopeV = 0.0;

    // Rays from farther out than this (per coordinate) are tried against every triangle: the
    // margins below only hold for origins within the mesh's reach.
    double originReach = 0.0;
    std::vector<uint32_t> allTriangles;

    double minU = 0.0, minV = 0.0, binWidth = 1.0, binHeight = 1.0;
    int columns = 0, rows = 0;
    // Bin b holds binTriangles[binStart[b] .. binStart[b + 1]), ascending.
    std::vector<uint32_t> binStart;
    std::vector<uint32_t> binTriangles;

    std::vector<Physics::FloatVector3> hits;
};
