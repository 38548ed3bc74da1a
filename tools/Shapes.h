#pragma once
// Generated fixture shapes. Each function appends to or returns a MeshPart
// whose triangles are counter-clockwise seen from the side their normals
// point to, the renderer's front face.

#include "MeshGeometry.h"

namespace MediaTools
{
// Closed cylinder around the z axis from z = 0 to z = `height`, with flat end
// caps. Texture u runs around, v along z.
MeshPart make_cylinder(double radius, double height, int segments, const std::string& material);

// A slicer: `bladeCount` thin flat blades through the z axis, evenly turned,
// each reaching `radius` from the axis on both sides, `thickness` thick, from
// z = 0 to z = `height`, around a thin hub.
MeshPart make_blades(int bladeCount, double radius, double thickness, double height,
                     const std::string& material);

// Sphere around the origin; u runs around the y axis, v from top to bottom.
MeshPart make_sphere(double radius, int rings, int segments, const std::string& material);

// A coiled wire along +y whose outer surface spans y = 0 to y = 1 exactly.
// The wire's cross-section is `wireWidth` wide radially (in the units of x and
// z) and half a pitch high along y, so that a coil stretched along y keeps
// gaps between its turns. Texture u runs around the wire, v = y, so a
// texture scale along v repeats the picture along the coil's length.
MeshPart make_coil(int turns, double coilRadius, double wireWidth, int segmentsPerTurn,
                   int wireSegments, const std::string& material);

// The inside of a box: x from -width/2 to width/2, y from 0 to height, z from
// -depth/2 to depth/2, with its faces turned inwards. Faces are split into
// cells of at most `cell` units so vertex lighting varies over them; texture
// coordinates are the position divided by `textureSize`, so the picture
// repeats every `textureSize` units.
MeshPart make_room(double width, double height, double depth, double cell, double textureSize,
                   const std::string& material);

// Averages the normals of vertices at exactly the same position, so texture
// seams and poles do not show as creases. Normals are renormalised.
void smooth_normals_across_seams(MeshPart& part);
}
