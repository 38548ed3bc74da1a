// MediaBuilder: writes the generated media of the run folder.
//
//   MediaBuilder <source models folder> <media folder> <image codec plugin>
//
// Reads the creature models (OFF) from the first folder and writes binary
// meshes into <media folder>/meshes and pictures into <media folder>/textures.
// Every output is the same on every run, so the build can regenerate freely.

#include "HeadlessOgre.h"
#include "MediaCatalogue.h"
#include "MeshExport.h"
#include "ProceduralTextures.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s <source models folder> <media folder> <image codec plugin>\n", argv[0]);
        return 2;
    }
    const std::string models = argv[1];
    const std::string media = argv[2];
    try
    {
        MediaTools::HeadlessOgre ogre(argv[3]);
        for (const MediaTools::NamedMesh& mesh : MediaTools::BuildAllMeshes(models))
        {
            MediaTools::WriteMeshFile(media + "/meshes/" + mesh.fileName, mesh.parts);
            const MediaTools::Bounds b = MediaTools::bounds_of(mesh.parts);
            std::size_t vertices = 0, triangles = 0;
            for (const MediaTools::MeshPart& part : mesh.parts)
            {
                vertices += part.vertices.size();
                triangles += part.indices.size() / 3;
            }
            std::printf("%-16s x %9.3f .. %9.3f  y %9.3f .. %9.3f  z %9.3f .. %9.3f  %zu vertices, %zu triangles\n",
                        mesh.fileName.c_str(), b.minimum.x, b.maximum.x, b.minimum.y, b.maximum.y, b.minimum.z,
                        b.maximum.z, vertices, triangles);
        }
        for (const MediaTools::NamedPicture& picture : MediaTools::BuildAllPictures())
            MediaTools::SavePicture(picture.picture, media + "/textures/" + picture.fileName);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "MediaBuilder: %s\n", e.what());
        return 1;
    }
    return 0;
}
