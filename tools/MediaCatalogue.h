#pragma once
// What the run folder's generated media are: every mesh with its file name,
// material names and scene-unit size, every picture with its file name. The
// material scripts refer to these names.

#include "MeshGeometry.h"
#include "ProceduralTextures.h"

#include <string>
#include <vector>

namespace MediaTools
{
struct CreatureModel
{
    std::string sourceFile;   // OFF model in the source folder
    std::string fileName;     // mesh written
    std::string material;
    double largestExtent;     // scene units along the model's longest axis
    int poleAxis;             // axis of the texture projection's poles
    double yawDegrees;        // turn about y so the creature faces +z
};

struct NamedMesh
{
    std::string fileName;
    std::vector<MeshPart> parts;
};

struct NamedPicture
{
    std::string fileName;
    Picture picture;
};

// The four creatures: cow, teddy, armadillo and bunny.
const std::vector<CreatureModel>& Creatures();

// The testbed's cow: the same model, small enough that twenty-five fall side by side through
// the pegs.
const CreatureModel& TestbedCow();

// Reads one source model and makes its render mesh: fitted to its size with
// the bounding box centred on the origin, area-weighted normals, spherical
// texture coordinates.
MeshPart BuildCreature(const CreatureModel& creature, const std::string& modelsFolder);

// The fixtures the programs load by name and the room.
MeshPart BuildPeg();
MeshPart BuildBlades();
MeshPart BuildDragKnob();
MeshPart BuildSpring();
MeshPart BuildRoom();

// Every mesh of the run folder, creatures first.
std::vector<NamedMesh> BuildAllMeshes(const std::string& modelsFolder);

// Every picture of the run folder.
std::vector<NamedPicture> BuildAllPictures();
}
