#include "MediaCatalogue.h"

#include "OffModel.h"
#include "Shapes.h"

namespace MediaTools
{
const std::vector<CreatureModel>& Creatures()
{
    // The armadillo is modelled facing -z and is turned to face +z like the
    // teddy. The cow and the bunny face +x and are shown from the side.
    // Sizes suit the pachinko board: pegs of radius 7 at a spacing of 125,
    // so a creature a little smaller than the gap fits between the pegs.
    static const std::vector<CreatureModel> creatures = {
        {"cow.off", "cow.mesh", "CowSkin", 130.0, 0, 0.0},
        {"teddy.off", "teddy.mesh", "TeddyFur", 110.0, 1, 0.0},
        {"armadillo.off", "armadillo.mesh", "ArmadilloHide", 120.0, 1, 180.0},
        {"bunny.off", "bunny.mesh", "BunnyFur", 100.0, 1, 0.0},
    };
    return creatures;
}

const CreatureModel& TestbedCow()
{
    // The testbed drops its cows 40 apart; at 60 long, neighbours overlap only at the start and
    // a cow passes the 111-unit gap between pegs with room to tumble.
    static const CreatureModel cow = {"cow.off", "cow_old.mesh", "CowSkin", 60.0, 0, 0.0};
    return cow;
}

MeshPart BuildCreature(const CreatureModel& creature, const std::string& modelsFolder)
{
    MeshPart part = read_off_file(modelsFolder + "/" + creature.sourceFile);
    part.material = creature.material;
    rotate_about_y(part, creature.yawDegrees);
    fit_to_extent(part, creature.largestExtent);
    // Normals before the seam copies, so that copies share their original's.
    compute_area_weighted_normals(part);
    spherical_texture_coordinates(part, creature.poleAxis);
    return part;
}

// Placed at z = -depth/2 with scale (14, 14, depth), a unit-diameter cylinder
// from z = 0 to 1 becomes an obstacle of radius 7 through the whole board.
MeshPart BuildPeg() { return make_cylinder(0.5, 1.0, 24, "PachinkoPeg"); }

MeshPart BuildBlades() { return make_blades(3, 0.5, 0.08, 1.0, "PachinkoBlade"); }

MeshPart BuildDragKnob() { return make_sphere(4.0, 12, 20, "DragKnobSurface"); }

MeshPart BuildSpring()
{
    // Stretched along y only, so the coil's radius stays in scene units.
    MeshPart part = make_coil(10, 1.6, 0.9, 16, 8, "SpringCoil");
    smooth_normals_across_seams(part);
    return part;
}

MeshPart BuildRoom() { return make_room(1500.0, 800.0, 1500.0, 100.0, 250.0, "RoomWall"); }

std::vector<NamedMesh> BuildAllMeshes(const std::string& modelsFolder)
{
    std::vector<NamedMesh> meshes;
    for (const CreatureModel& creature : Creatures())
        meshes.push_back({creature.fileName, {BuildCreature(creature, modelsFolder)}});
    meshes.push_back({TestbedCow().fileName, {BuildCreature(TestbedCow(), modelsFolder)}});
    meshes.push_back({"peg.mesh", {BuildPeg()}});
    meshes.push_back({"blades.mesh", {BuildBlades()}});
    meshes.push_back({"dragknob.mesh", {BuildDragKnob()}});
    meshes.push_back({"spring.mesh", {BuildSpring()}});
    meshes.push_back({"room.mesh", {BuildRoom()}});
    return meshes;
}

std::vector<NamedPicture> BuildAllPictures()
{
    std::vector<NamedPicture> pictures = {
        {"cow_skin.png", CowSkinPicture()},
        {"teddy_fur.png", TeddyFurPicture()},
        {"armadillo_hide.png", ArmadilloHidePicture()},
        {"bunny_fur.png", BunnyFurPicture()},
        {"flesh.png", FleshPicture()},
        {"gore_splat.png", GoreSplatPicture()},
        {"terminal_dot.png", TerminalDotPicture()},
        {"floor_tiles.png", FloorTilesPicture()},
        {"wall_bricks.png", WallPicture()},
        {"spring_coil.png", SpringPicture()},
    };
    // Cube-map faces named as the renderer expects for a cubic texture "sky.png".
    const char* suffixes[6] = {"_rt", "_lf", "_up", "_dn", "_fr", "_bk"};
    for (int face = 0; face < 6; ++face)
        pictures.push_back({std::string("sky") + suffixes[face] + ".png", SkyFacePicture(face, 256)});
    return pictures;
}
}
