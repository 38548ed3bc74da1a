#pragma once
// Reader for the OFF text format of the source models.

#include "MeshGeometry.h"

#include <istream>
#include <string>

namespace MediaTools
{
// Reads an OFF model: positions and faces. Faces with more than three corners
// are split into a fan of triangles; the winding of the file is kept. Raises
// std::runtime_error naming `sourceName` for a missing header, a truncated
// file, a number that does not parse, a face with fewer than three corners or
// a corner index outside the vertex list. Per-face colours are not read.
MeshPart read_off(std::istream& in, const std::string& sourceName);

// Opens `path` and reads it as above; a file that cannot be opened raises too.
MeshPart read_off_file(const std::string& path);
}
