// A model added from the command line as a testbed mesh body: its lattice cached in a body file
// of its own, read back when it fits and generated anew when it does not, and a body that
// cannot be built, or is unloaded, leaves nothing behind in the scene.

#include "testbed/meshbody/MeshBody.h"

#include "testbed/engine/Body.h"
#include "testbed/meshbody/MBFile.h"

#include "HeadlessOgre.h"
#include "LatticeLimits.h"

#include <OgreMeshManager.h>
#include <OgreSceneManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const std::string kModelMesh = "added model box.mesh";

// Every entity, billboard set and scene node of the test scene.
size_t SceneObjects() {
    Ogre::SceneManager* scene = TestSceneManager();
    return scene->getMovableObjects("Entity").size() + scene->getMovableObjects("BillboardSet").size() +
           scene->getRootSceneNode()->numChildren();
}

class AddedModelBody : public testing::Test {
protected:
    static void SetUpTestSuite() { mesh = BuildTestMesh(kModelMesh, {BoxSubMesh({-15, 0, -5}, {15, 20, 5})}); }

    bool Load(Testbed::MeshBody& body, const std::string& cache, double size, std::string& error) {
        return body.LoadAddedModel(TestSceneManager(), mesh, "box.obj", cache, 2, {1.0, 0.5}, size,
                                   Physics::Vector3(100, 600, 0), error);
    }

    static Ogre::MeshPtr mesh;
};

Ogre::MeshPtr AddedModelBody::mesh;

}  // namespace

TEST_F(AddedModelBody, TheFirstLoadCachesItsLatticeAndTheNextReadsItUntilTheSizeChanges) {
    std::remove("box_added.mb");
    std::string error;
    Testbed::MeshBody first;
    ASSERT_TRUE(Load(first, "box_added.mb", 5, error)) << error;
    const Testbed::Body& a = *first.GetBody();
    // ceil(extent / 5) + 1 cells per axis, the filter as given.
    EXPECT_EQ(a.width, 7);
    EXPECT_EQ(a.height, 5);
    EXPECT_EQ(a.depth, 3);
    EXPECT_EQ(a.filterWidth, 2);
    EXPECT_EQ(a.filterWeights, (std::vector<double>{1.0, 0.5}));

    Testbed::MBFileContents cached;
    ASSERT_TRUE(Testbed::ReadMBFile("box_added.mb", cached, error)) << error;
    EXPECT_EQ(cached.mesh, "box.obj");
    EXPECT_EQ(cached.terminalSize, 5.0);
    ASSERT_TRUE(cached.hasBlueprint);
    EXPECT_EQ(cached.width, 7);
    EXPECT_EQ(std::count(cached.terminalGrid.begin(), cached.terminalGrid.end(), '1'), int64_t(a.terminals.size()));

    // The cache decides at the same size: a cell emptied in it stays empty.
    const size_t centre = size_t(a.CellIndex(3, 2, 1));
    ASSERT_EQ(cached.terminalGrid[centre], '1');
    cached.terminalGrid[centre] = '0';
    ASSERT_TRUE(Testbed::WriteMBFile("box_added.mb", cached, error)) << error;
    Testbed::MeshBody second;
    ASSERT_TRUE(Load(second, "box_added.mb", 5, error)) << error;
    EXPECT_FALSE(second.GetBody()->Occupied(3, 2, 1));
    EXPECT_EQ(second.GetBody()->terminals.size(), a.terminals.size() - 1);

    // At another size the cache does not fit: the lattice is generated and the cache rewritten.
    Testbed::MeshBody third;
    ASSERT_TRUE(Load(third, "box_added.mb", 10, error)) << error;
    EXPECT_EQ(third.GetBody()->width, 4);
    ASSERT_TRUE(Testbed::ReadMBFile("box_added.mb", cached, error)) << error;
    EXPECT_EQ(cached.terminalSize, 10.0);
    EXPECT_EQ(cached.width, 4);

    // A cache that is no body file at all is generated over as well.
    std::FILE* junk = std::fopen("box_added.mb", "w");
    std::fputs("not a body file", junk);
    std::fclose(junk);
    Testbed::MeshBody fourth;
    ASSERT_TRUE(Load(fourth, "box_added.mb", 5, error)) << error;
    EXPECT_EQ(fourth.GetBody()->terminals.size(), a.terminals.size());
    ASSERT_TRUE(Testbed::ReadMBFile("box_added.mb", cached, error)) << error;
}

TEST_F(AddedModelBody, ABodyThatCannotBeBuiltOrIsUnloadedLeavesNothingInTheScene) {
    const size_t before = SceneObjects();
    std::string error;
    {
        Testbed::MeshBody tooFine;
        // 30 / 1e-4 cells along x alone: far beyond the lattice limit, refused before generation.
        EXPECT_FALSE(Load(tooFine, "fine_added.mb", 1e-4, error));
        EXPECT_NE(error.find("more than the limit"), std::string::npos) << error;
        EXPECT_EQ(tooFine.GetBody(), nullptr);
    }
    EXPECT_EQ(SceneObjects(), before);
    EXPECT_EQ(std::fopen("fine_added.mb", "r"), nullptr);

    // A lattice found to hold more terminals than the process may still take is refused once
    // generated, after the mesh was copied: that copy goes again.
    const int64_t room = 10;
    const int64_t filler = kMaxTotalTerminals - TerminalsInUse() - room;
    AddTerminalsInUse(filler);
    {
        Testbed::MeshBody tooMany;
        EXPECT_FALSE(Load(tooMany, "many_added.mb", 5, error));
        EXPECT_NE(error.find("terminals"), std::string::npos) << error;
        EXPECT_EQ(tooMany.GetBody(), nullptr);
        EXPECT_EQ(SceneObjects(), before);
    }
    AddTerminalsInUse(-filler);

    Testbed::MeshBody loaded;
    ASSERT_TRUE(Load(loaded, "unload_added.mb", 5, error)) << error;
    EXPECT_GT(SceneObjects(), before);
    const std::string copy = loaded.meshRenderer.dynamicMesh->getName();
    const int64_t inUse = TerminalsInUse();
    const int64_t terminals = int64_t(loaded.GetBody()->terminals.size());
    loaded.Unload();
    EXPECT_EQ(loaded.GetBody(), nullptr);
    EXPECT_EQ(SceneObjects(), before);
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().resourceExists(copy));
    EXPECT_EQ(TerminalsInUse(), inUse - terminals);
}
