// The demo's blueprint generation tries each ray only against the triangles near it; on every
// mesh the programs ship it must give the occupancy of the reference that tries every triangle.

#include "MeshBody.h"

#include "HeadlessOgre.h"
#include "MeshRendererBase.h"
#include "SkinnedMesh.h"

#include "Body.h"

#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Flattens the grid into one character per cell, with k running fastest: cell (i, j, k) stands at
// (i * height + j) * depth + k. Two grids of the same dimensions can then be compared as strings.
std::string OccupancyOf(const Physics::Body& body)
{
    std::string text;
    for (int i = 0; i < body.width; ++i)
        for (int j = 0; j < body.height; ++j)
            for (int k = 0; k < body.depth; ++k)
                text += body.terminalGrid[i][j][k] ? '1' : '0';
    return text;
}

// The names of the meshes the build wrote, sorted; the folder is also made a resource location.
std::vector<std::string> ShippedMeshes()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(GENERATED_MESHES_DIR))
        if (entry.path().extension() == ".mesh")
            names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no particular order; sorting keeps runs comparable and
    // failures in the same sequence.
    std::sort(names.begin(), names.end());
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The guard keeps a second call from adding the folder twice.
    if (!groups.resourceLocationExists(GENERATED_MESHES_DIR, "General"))
        groups.addResourceLocation(GENERATED_MESHES_DIR, "FileSystem", "General");
    return names;
}
}

TEST(BlueprintGeneration, BinnedRaysGiveTheReferenceOccupancyOnEveryShippedMesh)
{
    const std::vector<std::string> meshes = ShippedMeshes();
    // Without these names an empty or half-filled folder would pass, because the loop below would
    // have little or nothing to compare.
    for (const char* creature : {"armadillo.mesh", "bunny.mesh", "cow.mesh", "teddy.mesh"})
        ASSERT_NE(std::find(meshes.begin(), meshes.end(), creature), meshes.end()) << creature;

    for (const std::string& mesh : meshes)
    {
        // The two final flags ask for shadow buffers, so vertices and indices can be read back
        // although the buffers are write-only.
        const Ogre::Vector3 size = Ogre::MeshManager::getSingleton()
                                       .load(mesh, "General", Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                             Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true)
                                       ->getBounds()
                                       .getSize();
        // A coarse and a fine lattice: about 8 and 24 nodes along the mesh's longest side.
        for (int nodes : {8, 24})
        {
            // The longest side sets the size: 120 units give terminals of 15 for the coarse
            // lattice and 5 for the fine one.
            const double terminalSize = std::max(size.x, std::max(size.y, size.z)) / nodes;
            const std::string file = mesh + "." + std::to_string(nodes) + ".MB";
            // std::to_string keeps six decimals, so the size in the file can differ slightly from
            // the local terminalSize. The generation calls below therefore pass
            // meshBody.terminalSize, or their lattices might not match the loaded one.
            WriteResourceFile(file, "<meshBody><mesh>" + mesh + "</mesh><terminalSize>" + std::to_string(terminalSize) +
                                        "</terminalSize><neighborhoodWidth>2</neighborhoodWidth></meshBody>");
            MeshBody meshBody;
            CaptureStdout();
            try
            {
                meshBody.LoadMBFile(TestSceneManager(), file, Physics::Vector3(0, 0, 0), false, false);
            }
            catch (const std::exception& error)
            {
                // Ends the capture before reporting: GoogleTest allows one stdout capture at a
                // time, so leaving it open would abort the next CaptureStdout.
                GetCapturedStdout();
                ADD_FAILURE() << mesh << " at " << nodes << " nodes: " << error.what();
                continue;
            }
            GetCapturedStdout();
            // Taken as text now, because the two generation runs below are read back through the
            // same meshBody.body.
            const std::string loaded = OccupancyOf(*meshBody.body);

            // Binding moved the skin onto the body; generation reads the mesh as loaded.
            for (SkinVertex& vertex : meshBody.renderer->skin.vertices)
            {
                vertex.position[0] = float(vertex.restPosition.x);
                vertex.position[1] = float(vertex.restPosition.y);
                vertex.position[2] = float(vertex.restPosition.z);
            }
            CaptureStdout();
            meshBody.GenerateBlueprint(Physics::Vector3(0, 0, 0), 2, 0, 0, 0, meshBody.terminalSize);
            const std::string binnedOutput = GetCapturedStdout();
            const std::string binned = OccupancyOf(*meshBody.body);
            CaptureStdout();
            // Same arguments as the binned run, so a difference in grid or output can come only
            // from how the triangles are searched.
            meshBody.GenerateBlueprintByAllTriangles(Physics::Vector3(0, 0, 0), 2, 0, 0, 0, meshBody.terminalSize);
            const std::string referenceOutput = GetCapturedStdout();
            const std::string reference = OccupancyOf(*meshBody.body);

            EXPECT_EQ(binned, reference) << mesh << " at " << nodes << " nodes";
            EXPECT_EQ(loaded, reference) << mesh << " at " << nodes << " nodes";
            // The same progress lines either way.
            EXPECT_EQ(binnedOutput, referenceOutput) << mesh;
            // Two empty outputs or two empty grids would also compare equal. These checks demand
            // real progress lines and at least one occupied cell.
            EXPECT_NE(referenceOutput.find("Checking index 0 / "), std::string::npos) << mesh;
            EXPECT_NE(reference.find('1'), std::string::npos) << mesh;
        }
    }
}
