#include "SkinnedMesh.h"

#include "HeadlessOgre.h"
#include "LatticeBinding.h"
#include "MeshRenderer.h"
#include "PhysicsException.h"
#include "PrecisionConversions.h"

#include "Body.h"

#include <OgreEdgeListBuilder.h>
#include <OgreHardwareBufferManager.h>
#include <OgreSceneManager.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// A strip of count vertices along x with distinct positions, and a fan of triangles over them.
TestSubMesh Strip(int count, float y, bool sixteenBit)
{
    TestSubMesh strip;
    for (int v = 0; v < count; ++v)
    {
        strip.positions.insert(strip.positions.end(), {float(v), y + float(v % 2), 0.0f});
        strip.normals.insert(strip.normals.end(), {0.0f, 0.0f, 1.0f});
        strip.uvs.insert(strip.uvs.end(), {float(v) / count, y});
    }
    for (int t = 0; t + 2 < count; ++t)
        strip.indices.insert(strip.indices.end(), {uint32_t(t), uint32_t(t + 1), uint32_t(t + 2)});
    strip.sixteenBitIndices = sixteenBit;
    return strip;
}

std::vector<uint32_t> DynamicIndices(const SkinnedMesh& skin, unsigned short subMesh)
{
    const Ogre::IndexData* data = skin.dynamicMesh->getSubMesh(subMesh)->indexData;
    EXPECT_EQ(data->indexBuffer->getType(), Ogre::HardwareIndexBuffer::IT_32BIT);
    std::vector<uint32_t> indices(data->indexCount);
    data->indexBuffer->readData(0, indices.size() * 4, indices.data());
    return indices;
}

// Two terminals side by side along x, spacing 10, linked; returns the built body.
std::unique_ptr<Physics::Body> TwoTerminalBody()
{
    auto body = std::make_unique<Physics::Body>();
    body->terminalSpacing = Physics::Vector3(10, 10, 10);
    body->SetDimensions(2, 1, 1);
    body->terminalGrid[0][0][0] = body->terminalGrid[1][0][0] = true;
    body->Build();
    return body;
}
}

TEST(SkinnedMesh, CopiesEverySubMeshIntoOneVertexArrayInBufferLayout)
{
    Ogre::MeshPtr source = BuildTestMesh("two submeshes", {Strip(100, 0, true), Strip(50, 5, false)});
    SkinnedMesh skin;
    skin.Build("Object skin", source);

    ASSERT_EQ(skin.vertices.size(), 150u);
    ASSERT_EQ(skin.subMeshes.size(), 2u);
    EXPECT_EQ(skin.subMeshes[1].vertexData, skin.vertexArray.data() + 1000);
    EXPECT_EQ(skin.vertices[100].position, skin.vertexArray.data() + 1000);
    EXPECT_EQ(skin.vertices[100].normal, skin.vertexArray.data() + 1003);
    EXPECT_EQ(skin.vertices[100].colour, skin.vertexArray.data() + 1006);
    EXPECT_EQ(skin.subMeshes[0].triangleCount, 98);
    EXPECT_EQ(skin.subMeshes[1].triangleCount, 48);
    ASSERT_EQ(skin.triangles.size(), 146u);
    EXPECT_EQ(skin.triangles[97].vertexOffset, 0);
    EXPECT_EQ(skin.triangles[98].vertexOffset, 100);
    EXPECT_EQ(skin.subMeshes[1].indexData, skin.triangleIndexArray.data() + 3 * 98);

    // Vertex 3 of the second submesh: position (3, 6, 0), normal +z, white, in its slice.
    const float* entry = skin.vertexArray.data() + 10 * 103;
    const float expected[10] = {3, 6, 0, 0, 0, 1, 1, 1, 1, 1};
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(entry[n], expected[n]) << n;
    EXPECT_EQ(skin.vertices[103].restPosition, Physics::Vector3(3, 6, 0));
    EXPECT_EQ(skin.vertices[103].restNormal, Physics::Vector3(0, 0, 1));
    // The triangle indices stay relative to their submesh.
    EXPECT_EQ(&skin.Corner(skin.triangles[98], 2), &skin.vertices[102]);

    // Both source index widths arrive as the same values in 32-bit buffers.
    std::vector<uint32_t> first = DynamicIndices(skin, 0), second = DynamicIndices(skin, 1);
    EXPECT_EQ(first, Strip(100, 0, true).indices);
    EXPECT_EQ(second, Strip(50, 5, false).indices);

    // Vertex buffer 0: position, normal and a 4-float colour in 40 bytes; texture set 0 in buffer 1.
    const Ogre::VertexData* data = skin.dynamicMesh->getSubMesh(1)->vertexData;
    EXPECT_EQ(data->vertexBufferBinding->getBuffer(0)->getVertexSize(), 40u);
    const Ogre::VertexElement* colour = data->vertexDeclaration->findElementBySemantic(Ogre::VES_DIFFUSE);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getOffset(), 24u);
    EXPECT_EQ(colour->getType(), Ogre::VET_FLOAT4);
    float uv[2];
    data->vertexBufferBinding->getBuffer(1)->readData(3 * 8, 8, uv);
    EXPECT_EQ(uv[0], 3.0f / 50);
    EXPECT_EQ(uv[1], 5.0f);
    EXPECT_EQ(skin.dynamicMesh->getName(), "Object skin dynamic mesh");
    EXPECT_EQ(skin.dynamicMesh->getBounds().getMaximum(), Ogre::Vector3(9999, 9999, 9999));
}

TEST(SkinnedMesh, DuplicateOfIsTheLatestEarlierVertexAtExactlyTheSamePlace)
{
    TestSubMesh seam;
    // Vertices 0, 2 and 3 share a place; 1 differs; 4 is -0 in x, which equals +0.
    const float places[5][3] = {{1, 2, 3}, {1, 2, 3.0001f}, {1, 2, 3}, {1, 2, 3}, {-0.0f, 0, 0}};
    for (const auto& p : places)
    {
        seam.positions.insert(seam.positions.end(), p, p + 3);
        seam.normals.insert(seam.normals.end(), {0, 1, 0});
        seam.uvs.insert(seam.uvs.end(), {0, 0});
    }
    seam.positions.insert(seam.positions.end(), {0, 0, 0});
    seam.normals.insert(seam.normals.end(), {1, 0, 0});
    seam.uvs.insert(seam.uvs.end(), {0, 0});
    seam.indices = {0, 1, 2, 3, 4, 5};
    SkinnedMesh skin;
    skin.Build("Object seam", BuildTestMesh("seam mesh", {seam}));

    std::vector<SkinVertex>& v = skin.vertices;
    EXPECT_EQ(v[0].duplicateOf, &v[0]);
    EXPECT_EQ(v[1].duplicateOf, &v[1]);
    EXPECT_EQ(v[2].duplicateOf, &v[0]);
    EXPECT_EQ(v[3].duplicateOf, &v[2]);
    EXPECT_EQ(v[4].duplicateOf, &v[4]);
    EXPECT_EQ(v[5].duplicateOf, &v[4]);
}

TEST(SkinnedMesh, WeldedSeamTakesItsTwinsPositionAndNormalUntilTheLinkIsCut)
{
    TestSubMesh seam;
    seam.positions = {4, 0, 0, 4, 0, 0, 6, 0, 0};
    seam.normals = {0, 1, 0, 1, 0, 0, 0, 0, 1};
    seam.uvs = {0, 0, 1, 0, 0, 1};
    seam.indices = {0, 1, 2};
    Ogre::MeshPtr mesh = BuildTestMesh("weld mesh", {seam});
    SkinnedMesh skin;
    skin.Build("Object weld", mesh);
    auto body = TwoTerminalBody();
    std::vector<SkinVertex>& v = skin.vertices;
    // Vertex 0 follows the left terminal, its twin the right one.
    for (SkinVertex& vertex : v)
        vertex.localPosition = vertex.restPosition - Physics::Vector3(4, 0, 0);
    v[0].terminal = &body->terminals[0];
    v[1].terminal = &body->terminals[1];
    v[2].terminal = &body->terminals[1];
    body->terminals[1].OwnRegion().translation += Physics::Vector3(0, 3, 0);

    for (SkinVertex& vertex : v)
        vertex.Update();
    EXPECT_EQ(ToPhysicsVector(v[1].position), ToPhysicsVector(v[0].position));
    EXPECT_EQ(ToPhysicsVector(v[1].normal), Physics::Vector3(0, 1, 0));

    Physics::Terminal& left = body->terminals[0];
    Physics::Terminal& right = body->terminals[1];
    left.Unlink(Physics::kPlusX);
    right.Unlink(Physics::kMinusX);
    left.broken = right.broken = true;
    for (SkinVertex& vertex : v)
        vertex.Update();
    EXPECT_EQ(ToPhysicsVector(v[1].normal), Physics::Vector3(1, 0, 0));
    EXPECT_NEAR(v[1].position[1] - v[0].position[1], 3.0f, 1e-5);
}

TEST(SkinnedMesh, TearTintGrowsTowardsTheLostNeighbour)
{
    auto body = TwoTerminalBody();
    Physics::Terminal& left = body->terminals[0];
    Physics::Terminal& right = body->terminals[1];
    left.Unlink(Physics::kPlusX);
    right.Unlink(Physics::kMinusX);
    left.broken = right.broken = true;

    struct Case
    {
        Physics::Terminal* terminal;
        Physics::Vector3 offset;  // from the terminal's rest position
        float green;
    };
    const Case cases[] = {
        {&left, {5, 0, 0}, 0.0f},     // on the half-way plane towards the lost neighbour
        {&left, {2.5, 0, 0}, 0.5f},   // a quarter spacing towards it
        {&left, {0, 0, 0}, 1.0f},     // at the terminal
        {&left, {9, 0, 0}, 0.0f},     // beyond the plane: limited to full red
        {&left, {-5, 4, 4}, 1.0f},    // away from the tear
        {&right, {-2.5, 0, 0}, 0.5f}, // the other end, towards -x
    };
    for (const Case& c : cases)
    {
        float floats[10] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
        SkinVertex vertex{floats, floats + 3, floats + 6, {}, {0, 1, 0}, c.terminal->RestPosition() + c.offset, nullptr, c.terminal};
        vertex.duplicateOf = &vertex;
        vertex.Update();
        EXPECT_EQ(floats[6], 1.0f);
        EXPECT_FLOAT_EQ(floats[7], c.green) << c.offset.x;
        EXPECT_FLOAT_EQ(floats[8], c.green) << c.offset.x;
        EXPECT_EQ(floats[9], 1.0f);
    }

    // An intact terminal keeps whatever colour the vertex had.
    auto intact = TwoTerminalBody();
    float floats[10] = {0, 0, 0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1};
    SkinVertex vertex{floats, floats + 3, floats + 6, {}, {0, 1, 0}, {5, 0, 0}, nullptr, &intact->terminals[0]};
    vertex.duplicateOf = &vertex;
    vertex.Update();
    EXPECT_EQ(floats[6], 0.25f);
    EXPECT_EQ(floats[7], 0.5f);
}

TEST(SkinnedMesh, RigidMoveOfTheBodyMovesEveryVertexAlikeAndUploadsIt)
{
    Ogre::MeshPtr mesh = BuildTestMesh("move box", {BoxSubMesh({0, 0, 0}, {10, 10, 10})});
    MeshRenderer renderer;
    renderer.Setup("Object move", mesh, TestSceneManager());
    auto body = std::make_unique<Physics::Body>();
    body->terminalSpacing = Physics::Vector3(10, 10, 10);
    body->SetDimensions(2, 2, 2);
    for (int n = 0; n < 8; ++n)
        body->terminalGrid[n / 4][(n / 2) % 2][n % 2] = true;
    body->Build();
    renderer.BindToBody(body.get());
    for (Physics::Region& region : body->regions)
        region.translation += Physics::Vector3(100, 0, 0);
    renderer.Render();

    std::vector<float> uploaded(24 * 10);
    renderer.skin.dynamicMesh->getSubMesh(0)->vertexData->vertexBufferBinding->getBuffer(0)->readData(
        0, uploaded.size() * 4, uploaded.data());
    for (size_t v = 0; v < renderer.skin.vertices.size(); ++v)
    {
        const SkinVertex& vertex = renderer.skin.vertices[v];
        Physics::Vector3 moved = ToPhysicsVector(&uploaded[10 * v]) - vertex.restPosition;
        Physics::Vector3 normal = ToPhysicsVector(&uploaded[10 * v + 3]);
        // Welded corners show the normal of the first vertex at their place.
        const SkinVertex* first = &vertex;
        while (first->duplicateOf != first)
            first = first->duplicateOf;
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(moved[axis], axis == 0 ? 100.0 : 0.0, 1e-4) << v;
            EXPECT_NEAR(normal[axis], first->restNormal[axis], 1e-6) << v;
        }
    }
}

TEST(SkinnedMesh, BindingFailsWithTheCacheMessageWhenAVertexFindsNoTerminal)
{
    Ogre::MeshPtr mesh = BuildTestMesh("bind box", {BoxSubMesh({0, 0, 0}, {10, 10, 10})});
    MeshRenderer renderer;
    renderer.Setup("Object bind", mesh, TestSceneManager());
    auto body = std::make_unique<Physics::Body>();
    body->SetDimensions(2, 2, 2);
    body->terminalGrid[0][0][0] = true;  // only one corner of eight
    body->Build();
    try
    {
        renderer.BindToBody(body.get());
        FAIL() << "no exception";
    }
    catch (const PhysicsException& e)
    {
        EXPECT_STREQ(e.what(), "Error connecting 3D mesh to physics blueprint. Cache file may be corrupt! Try deleting "
                               "it (it's the _cache.mbc file in your working directory).");
    }
    // The first vertex lies at (10, 0, 10): no terminal there, so nothing was bound.
    EXPECT_EQ(renderer.skin.vertices[0].terminal, nullptr);
}

TEST(SkinnedMesh, RayCrossingsCountASharedEdgeOnce)
{
    // Two triangles of a square in the plane z = 0 sharing the diagonal from (0,0) to (2,2).
    TestSubMesh square;
    square.positions = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0};
    square.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    square.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    square.indices = {0, 1, 2, 0, 2, 3};
    SkinnedMesh skin;
    skin.Build("Object square", BuildTestMesh("square mesh", {square}));

    struct Case
    {
        Ogre::Vector3 origin, direction;
        int crossings;
    };
    const Case cases[] = {
        {{1, 1, -1}, {0, 0, 1}, 1},         // through the shared diagonal: both triangles, one point
        {{1.5f, 0.5f, -1}, {0, 0, 1}, 1},   // inside one triangle, from below (back face)
        {{0.5f, 1.5f, 1}, {0, 0, -1}, 1},   // inside the other, from above (front face)
        {{3, 3, -1}, {0, 0, 1}, 0},         // beside the square
        {{1, 1, 1}, {0, 0, 1}, 0},          // pointing away
    };
    for (const Case& c : cases)
        EXPECT_EQ(skin.CountRayCrossings(c.origin, c.direction), c.crossings) << c.origin;

    // Distinct hit points count separately: a second square above the first.
    TestSubMesh stacked = square;
    for (int v = 0; v < 4; ++v)
        stacked.positions[3 * v + 2] = 1;
    SkinnedMesh two;
    two.Build("Object stacked", BuildTestMesh("stacked mesh", {square, stacked}));
    EXPECT_EQ(two.CountRayCrossings({1.5f, 0.5f, -1}, {0, 0, 1}), 2);
}

TEST(SkinnedMesh, UploadFollowsTheBuffersStencilShadowsSplitOff)
{
    Ogre::MeshPtr mesh = BuildTestMesh("split box", {BoxSubMesh({0, 0, 0}, {10, 10, 10})});
    MeshRenderer renderer;
    renderer.Setup("Object split", mesh, TestSceneManager());
    auto body = std::make_unique<Physics::Body>();
    body->terminalSpacing = Physics::Vector3(10, 10, 10);
    body->SetDimensions(2, 2, 2);
    for (int n = 0; n < 8; ++n)
        body->terminalGrid[n / 4][(n / 2) % 2][n % 2] = true;
    body->Build();
    renderer.BindToBody(body.get());

    // What the renderer does to a shadow caster's mesh once stencil shadows are switched on.
    SkinnedMesh& skin = renderer.skin;
    skin.dynamicMesh->prepareForShadowVolume();
    Ogre::VertexData* data = skin.dynamicMesh->getSubMesh(0)->vertexData;
    const Ogre::VertexElement* position = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    const Ogre::VertexElement* colour = data->vertexDeclaration->findElementBySemantic(Ogre::VES_DIFFUSE);
    ASSERT_NE(position->getSource(), colour->getSource());

    for (Physics::Region& region : body->regions)
        region.translation += Physics::Vector3(0, 0, 50);
    skin.vertices[5].colour[1] = 0.25f;  // a tint the upload must carry
    renderer.Render();

    Ogre::HardwareVertexBufferSharedPtr positions = data->vertexBufferBinding->getBuffer(position->getSource());
    ASSERT_EQ(positions->getNumVertices(), 48u);  // original and extrusion copy
    std::vector<float> p(48 * 3);
    positions->readData(0, p.size() * 4, p.data());
    Ogre::HardwareVertexBufferSharedPtr rest = data->vertexBufferBinding->getBuffer(colour->getSource());
    std::vector<float> r(rest->getSizeInBytes() / 4);
    rest->readData(0, rest->getSizeInBytes(), r.data());
    const size_t stride = rest->getVertexSize() / 4, at = colour->getOffset() / 4;
    for (size_t v = 0; v < 24; ++v)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_EQ(p[3 * v + axis], skin.vertices[v].position[axis]) << v;
            EXPECT_EQ(p[3 * (v + 24) + axis], skin.vertices[v].position[axis]) << v;
        }
        EXPECT_NEAR(p[3 * v + 2] - float(skin.vertices[v].restPosition.z), 50.0f, 1e-4);
        EXPECT_EQ(r[v * stride + at + 1], skin.vertices[v].colour[1]) << v;
    }
    EXPECT_EQ(r[5 * stride + at + 1], 0.25f);
}

// Stencil shadows pick silhouettes from the edge list's triangle normals; for a mesh that moves,
// normals left from build time put the silhouette where the body used to be.
TEST(SkinnedMesh, RenderKeepsEdgeListNormalsOnTheMovedSurface)
{
    Ogre::MeshPtr mesh = BuildTestMesh("moving box", {BoxSubMesh({0, 0, 0}, {10, 10, 10})});
    MeshRenderer renderer;
    renderer.Setup("Object moving", mesh, TestSceneManager());
    auto body = std::make_unique<Physics::Body>();
    body->terminalSpacing = Physics::Vector3(10, 10, 10);
    body->SetDimensions(2, 2, 2);
    for (int n = 0; n < 8; ++n)
        body->terminalGrid[n / 4][(n / 2) % 2][n % 2] = true;
    body->Build();
    renderer.BindToBody(body.get());

    SkinnedMesh& skin = renderer.skin;
    skin.dynamicMesh->prepareForShadowVolume();  // as once stencil shadows are on
    Ogre::EdgeData* edges = skin.dynamicMesh->getEdgeList(0);
    ASSERT_NE(edges, nullptr);

    for (Physics::Region& region : body->regions)
        region.translation += Physics::Vector3(30, -20, 50);
    renderer.Render();

    // The box (0, 0, 0) to (10, 10, 10) moved by (30, -20, 50): each face plane, as outward normal
    // and plane constant (normal . p + d = 0 on the face), must carry exactly its two triangles.
    struct Plane
    {
        Ogre::Vector3 normal;
        float d;
        int triangles;
    };
    Plane planes[] = {
        {Ogre::Vector3::UNIT_X, -40, 0}, {Ogre::Vector3::NEGATIVE_UNIT_X, 30, 0},
        {Ogre::Vector3::UNIT_Y, 10, 0},  {Ogre::Vector3::NEGATIVE_UNIT_Y, -20, 0},
        {Ogre::Vector3::UNIT_Z, -60, 0}, {Ogre::Vector3::NEGATIVE_UNIT_Z, 50, 0},
    };
    ASSERT_EQ(edges->triangleFaceNormals.size(), 12u);
    for (size_t t = 0; t < edges->triangleFaceNormals.size(); ++t)
    {
        const Ogre::Vector4& f = edges->triangleFaceNormals[t];
        // Only the direction and the side count, so the plane is compared normalised.
        const Ogre::Vector3 n(f.x, f.y, f.z);
        ASSERT_GT(n.length(), 0.0f) << "triangle " << t;
        int matched = 0;
        for (Plane& plane : planes)
        {
            if (n.normalisedCopy().dotProduct(plane.normal) > 0.9999f && std::abs(f.w / n.length() - plane.d) < 1e-3f)
            {
                ++plane.triangles;
                ++matched;
            }
        }
        EXPECT_EQ(matched, 1) << "triangle " << t << ": " << f;
    }
    for (const Plane& plane : planes)
        EXPECT_EQ(plane.triangles, 2) << plane.normal;
}

// A stencil volume leaks into streaks where an edge of the edge list joins two triangles that a
// tear has moved apart; such an edge must become one open edge per triangle, and join again
// when the body is healed.
TEST(SkinnedMesh, EdgesOfTornTrianglesSplitAndRejoin)
{
    Ogre::MeshPtr mesh = BuildTestMesh("tearing box", {BoxSubMesh({0, 0, 0}, {10, 10, 10})});
    SkinnedMesh skin;
    skin.Build("Object tearing box", mesh, true);
    Ogre::EdgeData* edges = skin.dynamicMesh->getEdgeList(0);
    ASSERT_NE(edges, nullptr);
    auto body = TwoTerminalBody();
    // The first six triangles ride on the left terminal, the others on the right one; every
    // corner has its own vertex, welded to its twins while the two terminals are linked.
    for (size_t t = 0; t < skin.triangles.size(); ++t)
        for (int n = 0; n < 3; ++n)
        {
            SkinVertex& corner = skin.Corner(skin.triangles[t], n);
            corner.localPosition = corner.restPosition;
            corner.terminal = &body->terminals[t < 6 ? 0 : 1];
        }
    auto render = [&] {
        for (SkinVertex& vertex : skin.vertices)
            vertex.Update();
        skin.RefreshEdgeFaceNormals();
        skin.Upload();
    };
    auto at = [&](size_t vertex) { return skin.vertexArray.data() + vertex * SkinVertexFloats; };
    auto count = [&](bool degenerate) {
        int n = 0;
        for (const Ogre::EdgeData::Edge& e : edges->edgeGroups[0].edges)
            n += e.degenerate == degenerate;
        return n;
    };
    // Every edge between two triangles joins corners that lie on each other.
    auto closed = [&] {
        for (const Ogre::EdgeData::Edge& e : edges->edgeGroups[0].edges)
        {
            if (e.degenerate)
                continue;
            const Ogre::EdgeData::Triangle& twin = edges->triangles[e.triIndex[1]];
            for (int end = 0; end < 2; ++end)
            {
                const float* p = at(e.vertIndex[end]);
                bool met = false;
                for (int n = 0; n < 3; ++n)
                {
                    const float* q = at(twin.vertIndex[n]);
                    met = met || (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]);
                }
                if (!met)
                    return false;
            }
        }
        return true;
    };

    render();
    ASSERT_EQ(count(false), 18);  // a closed box: every edge between two triangles
    EXPECT_EQ(count(true), 0);

    Physics::Terminal& left = body->terminals[0];
    Physics::Terminal& right = body->terminals[1];
    left.Unlink(Physics::kPlusX);
    right.Unlink(Physics::kMinusX);
    right.OwnRegion().translation += Physics::Vector3(0, 7, 0);
    render();
    const int split = count(true);
    EXPECT_GT(split, 0);
    EXPECT_EQ(split % 2, 0);
    EXPECT_EQ(count(false) + split / 2, 18);
    EXPECT_TRUE(closed());
    // Each open edge runs along its own triangle the way that triangle winds.
    for (const Ogre::EdgeData::Edge& e : edges->edgeGroups[0].edges)
        if (e.degenerate)
        {
            const Ogre::EdgeData::Triangle& tri = edges->triangles[e.triIndex[0]];
            int first = -1;
            for (int n = 0; n < 3; ++n)
                if (tri.vertIndex[n] == e.vertIndex[0])
                    first = n;
            ASSERT_GE(first, 0);
            EXPECT_EQ(tri.vertIndex[(first + 1) % 3], e.vertIndex[1]);
        }

    body->LinkTerminal(&left);
    body->LinkTerminal(&right);
    right.OwnRegion().translation -= Physics::Vector3(0, 7, 0);
    render();
    EXPECT_EQ(count(false), 18);
    EXPECT_EQ(count(true), 0);
}
