#pragma once
// Arithmetic of the demo's own forces, free of renderer types: the weapon ray's cuts on
// fracturing bodies and where the slicers put a body they rebuild.

#include "Body.h"
#include "frame/forces/ForceGeometry.h"

namespace ForceGeometry
{

// ---- Weapon ray ------------------------------------------------------------------------------

constexpr double kCutRadiusFactor = 1.0;           // weapon ray on fracturing bodies
constexpr double kWeaponPushRadiusFactor = 1.9;    // weapon ray on other bodies
constexpr double kCutRestLengthMultMin = 0.85;
constexpr double kCutRestLengthMultMax = 1.15;
constexpr double kCutAngleDifMax = 1.5;

// The weapon on a fracturing body: every terminal strictly within one spacing of the segment
// is displaced by twice its correction and has its links tested, as if already pushed out once,
// against tight fracture limits. The body's own limits are restored before returning. Returns
// the number of terminals whose tests cut a link.
int CutAlongSegment(Physics::Body& body, const Physics::Vector3& a, const Physics::Vector3& b);

// Share of a spacing by which both ends of a link cut by a sweep are pushed apart, away from the
// swept surface: the kick that opens a visible gap and sends the two sides their own ways.
constexpr double kSweepGapPush = 0.2;

// The weapon swept from the ray a0-b0 of the previous step to the ray a1-b1 on a fracturing body:
// every link crossing the surface between the two rays is cut, whatever its length, and both its
// ends are pushed apart across that surface. Rays moving only along themselves sweep nothing.
// Returns the number of links cut.
int CutAcrossSweep(Physics::Body& body, const Physics::Vector3& a0, const Physics::Vector3& b0,
                   const Physics::Vector3& a1, const Physics::Vector3& b1);

// ---- Pachinko slicers ------------------------------------------------------------------------

// Where a respawned body goes: x for two draws of the C library's generator, in the range
// [100 - w / 2, 100 + w / 2) with w = width - 200, and an angle about -z from the second draw.
struct RespawnPose
{
    double x = 0.0;
    double y = 0.0;
    float angle = 0.0f;
};
RespawnPose MakeRespawnPose(const BoardLayout& layout, int firstDraw, int secondDraw);

}  // namespace ForceGeometry
