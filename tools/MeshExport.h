#pragma once
// Turning MeshParts into the renderer's meshes and binary mesh files.

#include "MeshGeometry.h"

#include <OgreMesh.h>

#include <string>
#include <vector>

namespace MediaTools
{
// Builds a loaded manual mesh named `name`: one submesh per part with its own
// vertex data (one buffer: position, normal as three floats each, then
// texture coordinate set 0 as two floats, 32 bytes a vertex), 16-bit indices
// when every vertex number fits in 16 bits and 32-bit otherwise, the exact
// bounding box of the parts and the radius of the sphere around the origin
// that holds them. Needs a hardware buffer manager (HeadlessOgre).
Ogre::MeshPtr BuildRenderMesh(const std::string& name, const std::vector<MeshPart>& parts);

// Builds the mesh as above and writes it as a binary mesh file at `path`; the
// in-memory mesh is removed afterwards.
void WriteMeshFile(const std::string& path, const std::vector<MeshPart>& parts);
}
