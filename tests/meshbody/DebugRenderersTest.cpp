/*
 * Checks two debug views of a physics body: one draws a box per terminal, the other a billboard
 * per terminal. The tests build a small row of terminals, call Setup with the scene manager, the
 * body and a fresh name, and call Render where they need current positions. Results are read back
 * from the renderer's vertex and index buffers or from its billboards. Setup fixes the counts and
 * index width; Render follows terminals that have moved since.
 */
#include "BillboardRenderer.h"
#include "QuickRenderer.h"

#include "HeadlessOgre.h"
#include "PrecisionConversions.h"

#include "Body.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreSceneManager.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// A built body of width x 1 x 1 terminals in a row along x.
std::unique_ptr<Physics::Body> Row(int width, Physics::Vector3 spacing = Physics::Vector3(10, 10, 10))
{
    auto body = std::make_unique<Physics::Body>();
    body->terminalSpacing = spacing;
    body->SetDimensions(width, 1, 1);
    for (int i = 0; i < width; ++i)
        body->terminalGrid[i][0][0] = true;
    // Comes last, since it makes the terminals from the occupied cells; the grid in turn can be
    // indexed only once SetDimensions has sized it.
    body->Build();
    return body;
}

// Returns the whole of buffer 0 as floats. The tests index it with six floats per vertex, position
// then normal, so the eight corners of one box take 48.
std::vector<float> UploadedVertices(const QuickRenderer& renderer)
{
    Ogre::HardwareVertexBufferSharedPtr buffer = renderer.mesh->sharedVertexData->vertexBufferBinding->getBuffer(0);
    std::vector<float> floats(buffer->getSizeInBytes() / sizeof(float));
    buffer->readData(0, buffer->getSizeInBytes(), floats.data());
    return floats;
}

// Scene objects and resources are registered by name and a repeated name is refused, so each
// renderer in this file takes a new number.
int uniqueName = 0;
std::string NextName()
{
    return "Debug " + std::to_string(uniqueName++);
}
}

TEST(QuickRenderer, DrawsOneCellSizedBoxPerTerminalWithOutwardNormals)
{
    auto body = Row(1);
    QuickRenderer renderer;
    renderer.Setup(TestSceneManager(), body.get(), NextName());
    EXPECT_EQ(renderer.vertexCount, 8);
    renderer.Render();
    std::vector<float> v = UploadedVertices(renderer);
    ASSERT_EQ(v.size(), 48u);

    // Half of the spacing of 10 on either side of a terminal at the origin. Corners 0 to 3 form
    // the bottom and 4 to 7 lie directly above them, an order the index list below relies on.
    const float corners[8][3] = {{5, -5, 5}, {5, -5, -5}, {-5, -5, -5}, {-5, -5, 5},
                                 {5, 5, 5},  {5, 5, -5},  {-5, 5, -5},  {-5, 5, 5}};
    // A corner is shared by three faces, so its normal points along the box's diagonal, with
    // components of equal size: 1 / sqrt(3), about 0.577.
    const float n = float(1 / std::sqrt(3.0));
    for (int c = 0; c < 8; ++c)
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(v[6 * c + axis], corners[c][axis], 1e-4) << c;
            EXPECT_NEAR(v[6 * c + 3 + axis], corners[c][axis] > 0 ? n : -n, 1e-6) << c;
        }

    // 16-bit indices, two triangles per face.
    const Ogre::IndexData* indices = renderer.mesh->getSubMesh(0)->indexData;
    ASSERT_EQ(indices->indexBuffer->getType(), Ogre::HardwareIndexBuffer::IT_16BIT);
    ASSERT_EQ(indices->indexCount, 36u);
    std::vector<uint16_t> read(36);
    // 72 bytes are 36 indices of two bytes, which is why the index type is asserted first.
    indices->indexBuffer->readData(0, 72, read.data());
    // The first two triangles use corners 0, 1, 4 and 5, the face at x = 5. Triangle 0, 1, 4 has
    // edges (0, 0, -10) and (0, 10, 0), whose cross product (100, 0, 0) points outward.
    EXPECT_EQ(read, (std::vector<uint16_t>{0, 1, 4, 1, 5, 4, 1, 2, 5, 2, 6, 5, 2, 3, 7, 2, 7, 6,
                                           0, 4, 3, 3, 4, 7, 5, 6, 7, 5, 7, 4, 1, 0, 3, 1, 3, 2}));
}

TEST(QuickRenderer, BoxesTurnWithTheirRegionAndStayOnTheirTerminal)
{
    auto body = Row(2, Physics::Vector3(10, 4, 6));
    QuickRenderer renderer;
    renderer.Setup(TestSceneManager(), body.get(), NextName());
    // Quarter turn about y for the second terminal only: x goes to -z, z to x.
    Physics::Terminal& turned = body->terminals[1];
    Physics::Matrix3& r = turned.OwnRegion().rotation;
    r = Physics::Matrix3();
    // Row 0 makes the new x from the old z, and row 2 makes the new z from minus the old x; y is
    // left alone.
    r(0, 0) = 0, r(0, 2) = 1, r(2, 0) = -1, r(2, 2) = 0;
    turned.Position() = Physics::Vector3(100, 50, -20);
    renderer.Render();
    std::vector<float> v = UploadedVertices(renderer);

    // Corner 0 of the turned box: (+5, -2, +3) turns into (3, -2, -5) around its terminal.
    const float* corner = &v[6 * 8];
    // The terminal at (100, 50, -20) plus the turned offset (3, -2, -5).
    EXPECT_NEAR(corner[0], 103, 1e-4);
    EXPECT_NEAR(corner[1], 48, 1e-4);
    EXPECT_NEAR(corner[2], -25, 1e-4);
    // The mean of the eight corners is the terminal.
    for (int axis = 0; axis < 3; ++axis)
    {
        // Opposite corners have opposite offsets, so the offsets cancel in the sum whatever the
        // rotation.
        double sum = 0;
        for (int c = 8; c < 16; ++c)
            sum += v[6 * c + axis];
        EXPECT_NEAR(sum / 8, turned.Position()[axis], 1e-4);
    }
}

TEST(QuickRenderer, IndicesWidenOnlyBeyondSixteenBits)
{
    struct Case
    {
        int terminals;
        Ogre::HardwareIndexBuffer::IndexType type;
        uint32_t highest;
    };
    // 8192 boxes have 65536 vertices, and the last index, 65535, is the largest that 16 bits hold.
    // One more box reaches 8193 * 8 - 1 = 65543.
    const Case cases[] = {{8192, Ogre::HardwareIndexBuffer::IT_16BIT, 65535},
                          {8193, Ogre::HardwareIndexBuffer::IT_32BIT, 65543}};
    for (const Case& c : cases)
    {
        auto body = Row(c.terminals);
        QuickRenderer renderer;
        renderer.Setup(TestSceneManager(), body.get(), NextName());
        EXPECT_EQ(renderer.vertexCount, 8 * c.terminals);
        const Ogre::IndexData* indices = renderer.mesh->getSubMesh(0)->indexData;
        ASSERT_EQ(indices->indexBuffer->getType(), c.type);
        ASSERT_EQ(indices->indexCount, size_t(36) * c.terminals);
        uint32_t highest = 0;
        // The last box owns the highest vertex numbers, so reading its 36 indices is enough.
        size_t last = indices->indexCount - 36;
        for (size_t n = last; n < indices->indexCount; ++n)
        {
            // Cleared first because a 16-bit index fills just two of the four bytes; on a
            // little-endian machine these are the low ones.
            uint32_t index = 0;
            indices->indexBuffer->readData(n * indices->indexBuffer->getIndexSize(), indices->indexBuffer->getIndexSize(),
                                           &index);
            highest = std::max(highest, index);
        }
        EXPECT_EQ(highest, c.highest);
    }
}

TEST(BillboardRenderer, OneBillboardFollowsEachTerminal)
{
    auto body = Row(3);
    BillboardRenderer renderer;
    std::string name = NextName();
    renderer.Setup(TestSceneManager(), body.get(), name);
    EXPECT_EQ(renderer.billboardSet->getName(), name + " billboard set");
    EXPECT_EQ(renderer.sceneNode->getName(), name + " BillboardRenderer node");
    EXPECT_EQ(renderer.billboardSet->getMaterialName(), "TerminalBillboardMaterial");
    ASSERT_EQ(renderer.billboardSet->getNumBillboards(), 3);
    EXPECT_EQ(renderer.billboards[1]->getPosition(), Ogre::Vector3(10, 0, 0));

    for (Physics::Terminal& t : body->terminals)
        t.Position() += Physics::Vector3(1, 2, 3);
    renderer.Render();
    // Still three: Render moves the billboards made by Setup and adds none.
    EXPECT_EQ(renderer.billboardSet->getNumBillboards(), 3);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(renderer.billboards[n]->getPosition(), PhysToOgreVector(body->terminals[n].Position()));
}
