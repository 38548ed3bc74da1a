// The meshes the build wrote into the run folder, read back as the programs
// read them: through the renderer's loader with readable shadow buffers.

#include "HeadlessOgre.h"
#include "ToolsTestSupport.h"

#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>
#include <gtest/gtest.h>

using namespace MediaTools;

namespace
{
// What one generated file must contain. The first three tests walk the whole table, so a new mesh
// is covered by adding a row.
struct MeshFileCase
{
    const char* file;
    const char* material;
    // Checked through the index count, three per triangle: 96 triangles mean 288 indices.
    std::size_t triangles;
    Vec3 minimum, maximum;
    // True when the surface faces the space it encloses, as the room's walls do; it flips the
    // expected signs of volume and normals.
    bool inward;
    // Triangles allowed to face against their corners' normals: none for the
    // made shapes; a few on the scanned creatures, at sharp creases and where
    // the cow's tail runs through itself.
    int creased;
};

const MeshFileCase kMeshFiles[] = {
    {"cow.mesh", "CowSkin", 3996, {-65.0, -39.812, -21.178}, {65.0, 39.812, 21.178}, false, 8},
    {"cow_old.mesh", "CowSkin", 3996, {-30.0, -18.375, -9.774}, {30.0, 18.375, 9.774}, false, 8},
    {"teddy.mesh", "TeddyFur", 3996, {-30.343, -55.0, -27.614}, {30.343, 55.0, 27.614}, false, 8},
    {"armadillo.mesh", "ArmadilloHide", 3996, {-50.417, -60.0, -45.6}, {50.417, 60.0, 45.6}, false, 8},
    {"bunny.mesh", "BunnyFur", 3674, {-50.0, -48.741, -38.055}, {50.0, 48.741, 38.055}, false, 8},
    {"peg.mesh", "PachinkoPeg", 96, {-0.5, -0.5, 0.0}, {0.5, 0.5, 1.0}, false, 0},
    {"blades.mesh", "PachinkoBlade", 84, {-0.498, -0.452, 0.0}, {0.498, 0.452, 1.0}, false, 0},
    {"dragknob.mesh", "DragKnobSurface", 440, {-4.0, -4.0, -4.0}, {4.0, 4.0, 4.0}, false, 0},
    {"spring.mesh", "SpringCoil", 2560, {-2.05, 0.0, -2.05}, {2.05, 1.0, 2.05}, false, 0},
    {"room.mesh", "RoomWall", 1860, {-750.0, 0.0, -750.0}, {750.0, 800.0, 750.0}, true, 0},
};

// Shares one resource group among the tests, which fetch each mesh from it by file name through
// Load.
class GeneratedMeshFiles : public ::testing::Test
{
protected:
    // Two files share CowSkin, so a material is created only if the group lacks it; creating the
    // same name twice would throw.
    static void SetUpTestSuite()
    {
        TestOgre();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.createResourceGroup("Generated");
        groups.addResourceLocation(std::string(GENERATED_MEDIA_DIR) + "/meshes", "FileSystem", "Generated");
        groups.initialiseResourceGroup("Generated");
        // The programs load the material scripts before the meshes; a mesh's
        // material name is only kept when a material of that name exists.
        for (const MeshFileCase& c : kMeshFiles)
            if (!Ogre::MaterialManager::getSingleton().resourceExists(c.material, "Generated"))
                Ogre::MaterialManager::getSingleton().create(c.material, "Generated");
    }

    // Destroying the group also removes the meshes and materials made in it, so the name is free
    // for another set-up.
    static void TearDownTestSuite()
    {
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("Generated");
    }

    // The buffers are write-only for the hardware; the two final flags ask for shadow copies of
    // vertices and indices, which is what lets the tests read them back. A repeated load of the
    // same name returns the mesh already in the group.
    static Ogre::MeshPtr Load(const std::string& file)
    {
        return Ogre::MeshManager::getSingleton().load(file, "Generated", Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    }
};
}

TEST_F(GeneratedMeshFiles, LoadWithTheLayoutTheSkinCopyReads)
{
    for (const MeshFileCase& c : kMeshFiles)
    {
        SCOPED_TRACE(c.file);
        Ogre::MeshPtr mesh = Load(c.file);
        // The tests read submesh 0 alone, so a second submesh would go unchecked.
        ASSERT_EQ(mesh->getNumSubMeshes(), 1u);
        // With no shared vertices, the submesh has to carry its own vertex data.
        EXPECT_EQ(mesh->sharedVertexData, nullptr);
        const Ogre::SubMesh* sub = mesh->getSubMesh(0);
        EXPECT_EQ(sub->indexData->indexBuffer->getType(), Ogre::HardwareIndexBuffer::IT_16BIT);
        EXPECT_EQ(sub->indexData->indexStart, 0u);
        const MeshPart part = ReadSubMesh(*sub);
        EXPECT_EQ(part.material, c.material);
        EXPECT_EQ(part.indices.size(), 3 * c.triangles);
        // Valid indices end at the vertex count minus one, so an index equal to the count already
        // fails.
        for (std::uint32_t i : part.indices)
            ASSERT_LT(i, part.vertices.size());
    }
}

TEST_F(GeneratedMeshFiles, BoundsAreExactAndMatchTheDocumentedSizes)
{
    for (const MeshFileCase& c : kMeshFiles)
    {
        SCOPED_TRACE(c.file);
        Ogre::MeshPtr mesh = Load(c.file);
        const MeshPart part = ReadSubMesh(*mesh->getSubMesh(0));
        // Recomputed from the vertices and compared twice: with the box stored in the file at
        // float precision, then with the table, whose figures are rounded to three decimals and so
        // get a tolerance of 0.001.
        const Bounds b = bounds_of(part.vertices);
        const Ogre::AxisAlignedBox box = mesh->getBounds();
        // The stored box is the vertices' own box, not padded.
        EXPECT_FLOAT_EQ(box.getMinimum().x, float(b.minimum.x));
        EXPECT_FLOAT_EQ(box.getMinimum().y, float(b.minimum.y));
        EXPECT_FLOAT_EQ(box.getMinimum().z, float(b.minimum.z));
        EXPECT_FLOAT_EQ(box.getMaximum().x, float(b.maximum.x));
        EXPECT_FLOAT_EQ(box.getMaximum().y, float(b.maximum.y));
        EXPECT_FLOAT_EQ(box.getMaximum().z, float(b.maximum.z));
        EXPECT_NEAR(b.minimum.x, c.minimum.x, 1e-3);
        EXPECT_NEAR(b.minimum.y, c.minimum.y, 1e-3);
        EXPECT_NEAR(b.minimum.z, c.minimum.z, 1e-3);
        EXPECT_NEAR(b.maximum.x, c.maximum.x, 1e-3);
        EXPECT_NEAR(b.maximum.y, c.maximum.y, 1e-3);
        EXPECT_NEAR(b.maximum.z, c.maximum.z, 1e-3);
        // The radius is measured from the mesh's origin, not from the middle of its box; the two
        // differ for shapes such as the peg, whose z runs from 0 to 1.
        double radius = 0.0;
        for (const MeshVertex& v : part.vertices)
            radius = std::max(radius, length(v.position));
        // The tolerance is relative and two-sided: a sphere too small fails here, one padded by
        // more than a millionth fails on the next line.
        EXPECT_GE(mesh->getBoundingSphereRadius(), radius * (1.0 - 1e-6));
        EXPECT_LE(mesh->getBoundingSphereRadius(), radius * (1.0 + 1e-6));
    }
}

TEST_F(GeneratedMeshFiles, NormalsAreUnitAndFaceOutOfTheSolid)
{
    for (const MeshFileCase& c : kMeshFiles)
    {
        SCOPED_TRACE(c.file);
        const MeshPart part = ReadSubMesh(*Load(c.file)->getSubMesh(0));
        for (const MeshVertex& v : part.vertices)
            ASSERT_NEAR(length(v.normal), 1.0, 1e-5);
        // The creased count is an upper limit, so fewer opposed triangles also pass, while a limit
        // of 0 permits none.
        EXPECT_LE(triangles_against_normals(part), c.creased);
        // Outward on average: normals lean away from the centre of the box.
        const Bounds b = bounds_of(part.vertices);
        const Vec3 centre = (b.minimum + b.maximum) * 0.5;
        // Each term is the cosine between a normal and the direction from the box's centre to its
        // vertex, so the mean runs from -1, all facing the centre, to 1, all facing away.
        double lean = 0.0;
        for (const MeshVertex& v : part.vertices)
            lean += dot(v.normal, normalised(v.position - centre));
        lean /= double(part.vertices.size());
        if (c.inward)
        {
            EXPECT_LT(signed_volume(part), 0.0);
            EXPECT_LT(lean, -0.5);
        }
        else
        {
            // Any positive mean is enough here, because hollows and folds in a solid can have
            // normals that point back towards the centre and pull the mean down.
            EXPECT_GT(signed_volume(part), 0.0);
            EXPECT_GT(lean, 0.0);
        }
    }
}

// The coil is one unit high, so v equals the height itself: 0 at the bottom, 0.25 a quarter of the
// way up, 1 at the top.
TEST_F(GeneratedMeshFiles, SpringTextureRunsAlongItsLength)
{
    const MeshPart part = ReadSubMesh(*Load("spring.mesh")->getSubMesh(0));
    for (const MeshVertex& v : part.vertices)
        ASSERT_FLOAT_EQ(float(v.v), float(v.position.y));
}
