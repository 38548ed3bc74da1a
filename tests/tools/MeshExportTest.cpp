/*
 * Checks that mesh parts survive the conversion to Ogre meshes, both in memory and through a file
 * on disk. BuildRenderMesh and WriteMeshFile do the export, and ReadSubMesh turns a submesh back
 * into a MeshPart that can be compared with the one that went in. Each test calls TestOgre before
 * it touches a mesh, since the Ogre managers must exist first. Meshes and groups live in
 * process-wide managers, so the tests that register them by name also remove them.
 */
#include "MeshExport.h"

#include "HeadlessOgre.h"
#include "Shapes.h"
#include "ToolsTestSupport.h"

#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

using namespace MediaTools;

namespace
{
// A strip of `count` vertices in a row, triangles over consecutive triples,
// the last triangle using the last vertex.
MeshPart Strip(std::size_t count)
{
    MeshPart part;
    part.material = "Strip";
    for (std::size_t i = 0; i < count; ++i)
    {
        MeshVertex v;
        // Wraps into rows of 1000, so vertex 65536 lies at (536, 65). The division is done on
        // integers before the conversion to double.
        v.position = {double(i % 1000), double(i / 1000), 0.0};
        v.normal = {0, 0, 1};
        part.vertices.push_back(v);
    }
    for (std::uint32_t i = 0; i + 2 < count; i += 3)
        part.indices.insert(part.indices.end(), {i, i + 1, i + 2});
    // The triples can stop short of the end: with 65536 vertices they cover 0 to 65534. The extra
    // triangle brings in the highest index, which is what decides the index width. The count must
    // be at least two for indices 0, 1 and last to exist.
    const std::uint32_t last = static_cast<std::uint32_t>(count - 1);
    part.indices.insert(part.indices.end(), {0, 1, last});
    return part;
}
}

TEST(MeshExport, IndexWidthFollowsTheHighestVertexNumber)
{
    TestOgre();
    const std::pair<std::size_t, Ogre::HardwareIndexBuffer::IndexType> cases[] = {
        {3, Ogre::HardwareIndexBuffer::IT_16BIT},
        {65536, Ogre::HardwareIndexBuffer::IT_16BIT},  // highest index 65535
        {65537, Ogre::HardwareIndexBuffer::IT_32BIT},
    };
    for (const auto& [count, type] : cases)
    {
        const MeshPart strip = Strip(count);
        Ogre::MeshPtr mesh = BuildRenderMesh("strip" + std::to_string(count), {strip});
        const Ogre::SubMesh* sub = mesh->getSubMesh(0);
        EXPECT_EQ(sub->indexData->indexBuffer->getType(), type) << count;
        // Reading back catches cut-off values as well as a wrong type: index 65536 squeezed into
        // 16 bits would return as 0.
        const MeshPart back = ReadSubMesh(*sub);
        EXPECT_EQ(back.indices, strip.indices) << count;
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
}

TEST(MeshExport, FileRoundTripKeepsVerticesMaterialsAndBounds)
{
    TestOgre();
    MeshPart a = make_cylinder(0.5, 1.0, 8, "First");
    MeshPart b = make_cylinder(2.0, 1.0, 8, "Second");
    // The shift puts the second cylinder at x from 8 to 12, so the merged bounds must take their
    // lowest x from the first part and their highest from the second.
    for (MeshVertex& v : b.vertices)
        v.position = v.position + Vec3{10.0, 0.0, 0.0};
    // Has to be a writable array, as mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/media_tools_testXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/two.mesh";
    WriteMeshFile(path, {a, b});

    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup("RoundTrip");
    // Ogre lists a folder's files when the location is added, so the mesh file must be written
    // before this.
    groups.addResourceLocation(folder, "FileSystem", "RoundTrip");
    groups.initialiseResourceGroup("RoundTrip");
    // Material names survive loading only when the materials exist, as they
    // do once the programs have read their scripts.
    Ogre::MaterialManager::getSingleton().create("First", "RoundTrip");
    Ogre::MaterialManager::getSingleton().create("Second", "RoundTrip");
    // The two true arguments ask for shadow copies of the vertex and index buffers. The buffers
    // are write-only, and ReadSubMesh needs the shadows to read them.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(
        "two.mesh", "RoundTrip", Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
        Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    ASSERT_EQ(mesh->getNumSubMeshes(), 2u);
    const MeshPart* originals[2] = {&a, &b};
    for (unsigned s = 0; s < 2; ++s)
    {
        const MeshPart back = ReadSubMesh(*mesh->getSubMesh(s));
        const MeshPart& original = *originals[s];
        EXPECT_EQ(back.material, original.material);
        // Ends the test on a mismatch, because the loop below indexes both lists by one size.
        ASSERT_EQ(back.vertices.size(), original.vertices.size());
        EXPECT_EQ(back.indices, original.indices);
        for (std::size_t i = 0; i < back.vertices.size(); ++i)
        {
            const MeshVertex& x = back.vertices[i];
            const MeshVertex& y = original.vertices[i];
            // Mesh files hold single precision, so the doubles are rounded to float before
            // comparing.
            EXPECT_FLOAT_EQ(float(x.position.x), float(y.position.x));
            EXPECT_FLOAT_EQ(float(x.position.z), float(y.position.z));
            EXPECT_FLOAT_EQ(float(x.normal.y), float(y.normal.y));
            EXPECT_FLOAT_EQ(float(x.u), float(y.u));
            EXPECT_FLOAT_EQ(float(x.v), float(y.v));
        }
    }
    const Ogre::AxisAlignedBox box = mesh->getBounds();
    EXPECT_FLOAT_EQ(box.getMinimum().x, -0.5f);
    EXPECT_FLOAT_EQ(box.getMaximum().x, 12.0f);
    EXPECT_FLOAT_EQ(box.getMinimum().y, -2.0f);
    EXPECT_FLOAT_EQ(box.getMinimum().z, 0.0f);
    EXPECT_FLOAT_EQ(box.getMaximum().z, 1.0f);
    // The radius is measured from the origin, not from the box centre. The farthest vertex is (12,
    // 0, 1), which gives sqrt(144 + 1).
    EXPECT_FLOAT_EQ(mesh->getBoundingSphereRadius(), float(std::sqrt(145.0)));
    Ogre::MeshManager::getSingleton().remove(mesh);
    groups.destroyResourceGroup("RoundTrip");
    // rmdir removes only an empty folder, so the file goes first.
    std::remove(path.c_str());
    rmdir(folder);
}

TEST(MeshExport, APartWithoutTrianglesOrWithABadIndexIsRefused)
{
    TestOgre();
    MeshPart empty;
    empty.material = "Empty";
    EXPECT_THROW(BuildRenderMesh("empty", {empty}), std::invalid_argument);
    MeshPart bad = Strip(3);
    // Three vertices allow indices 0 to 2, so 3 is the smallest index out of range; the rest of
    // the part stays valid.
    bad.indices[1] = 3;
    EXPECT_THROW(BuildRenderMesh("bad", {bad}), std::invalid_argument);
}
