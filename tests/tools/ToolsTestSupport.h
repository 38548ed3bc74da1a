#pragma once
// Shared checks for the media tool tests.

#include "MeshGeometry.h"

#include <vector>

namespace MediaTools
{
class HeadlessOgre;

// One headless renderer for the whole test binary (the renderer's root is a
// singleton), with the image codec loaded.
HeadlessOgre& TestOgre();

// Signed volume enclosed by the triangles: positive when a closed surface is
// wound counter-clockwise seen from outside, negative when turned inwards.
double signed_volume(const MeshPart& part);

// Number of triangles whose winding disagrees with the vertex normals, i.e.
// whose face normal points against the mean of its corners' normals.
int triangles_against_normals(const MeshPart& part);
}

namespace Ogre
{
class SubMesh;
}

namespace MediaTools
{
// Reads a submesh's own vertex data (position, normal, texture coordinate
// set 0, floats) and its indices back through readable buffers. Fails the
// current test when an element is missing or not made of floats.
MeshPart ReadSubMesh(const Ogre::SubMesh& sub);
}
