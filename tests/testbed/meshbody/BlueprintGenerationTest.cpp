// The testbed's blueprint generation tries each ray only against the triangles near it; on every
// mesh the programs ship it must give the occupancy of the reference that tries every triangle.

#include "testbed/meshbody/MeshBody.h"

#include "testbed/engine/Body.h"

#include "HeadlessOgre.h"

#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string GridOf(const Testbed::Body& body) {
    std::string grid;
    for (char cell : body.terminalGrid) grid += cell ? '1' : '0';
    return grid;
}

// The names of the meshes the build wrote, sorted; the folder is also made a resource location.
std::vector<std::string> ShippedMeshes() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(GENERATED_MESHES_DIR))
        if (entry.path().extension() == ".mesh") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceLocationExists(GENERATED_MESHES_DIR, "General"))
        groups.addResourceLocation(GENERATED_MESHES_DIR, "FileSystem", "General");
    return names;
}

}  // namespace

TEST(TestbedBlueprintGeneration, BinnedRaysGiveTheReferenceOccupancyOnEveryShippedMesh) {
    const std::vector<std::string> meshes = ShippedMeshes();
    ASSERT_NE(std::find(meshes.begin(), meshes.end(), "cow_old.mesh"), meshes.end());

    for (const std::string& mesh : meshes) {
        const Ogre::Vector3 size = Ogre::MeshManager::getSingleton()
                                       .load(mesh, "General", Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                             Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true)
                                       ->getBounds()
                                       .getSize();
        // A coarse and a fine lattice: about 8 and 24 cells along the mesh's longest side.
        for (int cells : {8, 24}) {
            const double terminalSize = std::max(size.x, std::max(size.y, size.z)) / cells;
            const std::string file = "tb " + mesh + "." + std::to_string(cells) + ".MB";
            std::ofstream(file) << "<MeshBody><Mesh>" << mesh
                                << "</Mesh><Filter><Width>2</Width><Weights>1,1</Weights></Filter><TerminalSize>"
                                << std::to_string(terminalSize) << "</TerminalSize></MeshBody>";
            Testbed::MeshBody meshBody;
            testing::internal::CaptureStdout();
            const bool loaded = meshBody.LoadMBFile(TestSceneManager(), file, Physics::Vector3(0, 0, 0), false);
            const std::string output = testing::internal::GetCapturedStdout();
            ASSERT_TRUE(loaded) << output;
            const std::string generated = GridOf(*meshBody.body);

            meshBody.GenerateBlueprintByAllTriangles(2, {1, 1}, meshBody.terminalSize);
            const std::string reference = GridOf(*meshBody.body);
            EXPECT_EQ(generated, reference) << mesh << " at " << cells << " cells";
            EXPECT_NE(reference.find('1'), std::string::npos) << mesh;
        }
    }
}
