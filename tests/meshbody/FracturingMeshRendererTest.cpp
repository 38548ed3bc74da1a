/*
 * Checks how a skin mesh is tied to a lattice of terminals and how it comes apart. Setup takes the
 * mesh and gives each triangle corner a skin vertex of its own, BindToBody assigns whole triangles
 * to terminals, and Render brings skin, gore billboards and inside surface up to date with the
 * body. The calls have to come in that order, and a change to a terminal shows only after the next
 * Render. Most tests use a 3 x 3 x 3 lattice with spacing 10 over a mesh spanning 0 to 20, so node
 * (i, j, k) sits at (10i, 10j, 10k).
 */
#include "FracturingMeshRenderer.h"

#include "HeadlessOgre.h"
#include "PhysicsException.h"
#include "PrecisionConversions.h"

#include "Body.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// One triangle under test plus slivers at (20, 20, 20) and at the origin that stretch the mesh's
// box to 0..20 on every axis, so a 3 x 3 x 3 lattice has spacing 10.
Ogre::MeshPtr TriangleMesh(const std::string& name, const std::vector<float>& triangle)
{
    TestSubMesh sub;
    sub.positions = triangle;
    // Source vertices 3 to 5 lie by node (2, 2, 2) and 6 to 8 by node (0, 0, 0). They are
    // triangles too, and so need terminals when the mesh is bound.
    sub.positions.insert(sub.positions.end(), {20, 20, 20, 20, 20, 19.9f, 19.9f, 20, 20, 0, 0, 0, 0, 0, 0.1f, 0.1f, 0, 0});
    sub.normals.assign(sub.positions.size(), 0.0f);
    sub.uvs.assign(sub.positions.size() / 3 * 2, 0.0f);
    sub.indices = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    return BuildTestMesh(name, {sub});
}

// Builds a 3 x 3 x 3 body holding the listed cells, or a full one when all is true. The grid is
// completely written before Build, which makes the terminals from it.
std::unique_ptr<Physics::Body> Lattice(const std::vector<std::array<int, 3>>& cells, bool all = false)
{
    auto body = std::make_unique<Physics::Body>();
    body->SetDimensions(3, 3, 3);
    body->terminalSpacing = Physics::Vector3(10, 10, 10);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                body->terminalGrid[i][j][k] = all;
    for (const auto& c : cells)
        body->terminalGrid[c[0]][c[1]][c[2]] = true;
    body->Build();
    return body;
}

// Meshes and renderers draw on the same counter, so a test can use up several numbers; no test may
// depend on a particular one.
int uniqueName = 0;
std::string NextName()
{
    return "Fracturing " + std::to_string(uniqueName++);
}
}

TEST(FracturingMeshRenderer, WholeTriangleFollowsTheTerminalNearestItsCentreElseItsFirstCorner)
{
    // Corners near (0,0,0), (2,0,0) and (0,2,0); the centre (6.7, 6.7, 0) is nearest (1,1,0).
    const std::vector<float> triangle = {0, 0, 0, 20, 0, 0, 0, 20, 0};
    struct Case
    {
        std::vector<std::array<int, 3>> occupied;
        std::array<int, 3> carrier;
    };
    // The second body drops (1, 1, 0) alone, so the first corner's terminal at (0, 0, 0) takes
    // over the whole triangle, although the other two corners have terminals as well.
    const Case cases[] = {
        {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 1, 0}, {2, 2, 2}}, {1, 1, 0}},
        {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 2}}, {0, 0, 0}},  // centre cell empty
    };
    for (const Case& c : cases)
    {
        FracturingMeshRenderer renderer;
        renderer.Setup(NextName(), TriangleMesh(NextName(), triangle), TestSceneManager());
        auto body = Lattice(c.occupied);
        renderer.BindToBody(body.get());
        Physics::Terminal* carrier = body->TerminalAt(c.carrier[0], c.carrier[1], c.carrier[2]);
        // All three corners must share one terminal; with a terminal per corner the triangle would
        // stretch when the body breaks.
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(renderer.skin.vertices[v].terminal, carrier) << v;
        // Vertex 3 begins the sliver at (20, 20, 20), and 20 / 10 puts it at node 2 on each axis.
        EXPECT_EQ(renderer.skin.vertices[3].terminal, body->TerminalAt(2, 2, 2));
    }
}

TEST(FracturingMeshRenderer, TriangleWithoutCentreOrFirstCornerTerminalRaisesTheCacheMessage)
{
    FracturingMeshRenderer renderer;
    renderer.Setup(NextName(), TriangleMesh(NextName(), {0, 0, 0, 20, 0, 0, 0, 20, 0}), TestSceneManager());
    auto body = Lattice({{2, 0, 0}, {0, 2, 0}, {2, 2, 2}});  // neither (1, 1, 0) nor (0, 0, 0)
    try
    {
        // The terminals at (2, 0, 0) and (0, 2, 0) stand at the triangle's other corners but are
        // no fallback, so binding has to raise the error.
        renderer.BindToBody(body.get());
        FAIL() << "no exception";
    }
    catch (const PhysicsException& e)
    {
        EXPECT_STREQ(e.what(), "Error connecting 3D mesh to physics blueprint. Cache file may be corrupt! Try "
                               "deleting it (it's the _cache.mbc file in your working directory).");
    }
}

TEST(FracturingMeshRenderer, TerminalsCarryingSkinBecomeSurfaceAlsoInsideTheBody)
{
    // A small triangle around the lattice's centre node (1, 1, 1), interior in a full lattice.
    FracturingMeshRenderer renderer;
    // The corners average to (10, 10.33, 10), which is nearest to node (1, 1, 1).
    renderer.Setup(NextName(), TriangleMesh(NextName(), {8, 9, 10, 12, 9, 10, 10, 13, 10}), TestSceneManager());
    auto body = Lattice({}, true);
    Physics::Terminal* centre = body->TerminalAt(1, 1, 1);
    // With neighbours on all six sides this terminal is not surface by its place in the lattice,
    // so the change after binding comes from the skin it carries.
    EXPECT_FALSE(centre->surface);
    renderer.BindToBody(body.get());
    EXPECT_TRUE(centre->surface);
    EXPECT_EQ(renderer.terminalCount, 27);
}

TEST(FracturingMeshRenderer, GoreShowsAtInteriorAndTornLooseTerminalsOnly)
{
    FracturingMeshRenderer renderer;
    std::string name = NextName();
    renderer.Setup(name, BuildTestMesh(NextName(), {BoxSubMesh({0, 0, 0}, {20, 20, 20})}), TestSceneManager());
    auto body = Lattice({}, true);
    renderer.BindToBody(body.get());
    EXPECT_EQ(renderer.goreBillboards->getName(), name + " billboard set (GORE)");
    EXPECT_EQ(renderer.goreBillboards->getPoolSize(), 27u);
    EXPECT_EQ(renderer.goreBillboards->getMaterialName(), "GoreMaterial");

    // A terminal's place in body->terminals is also the index of its gore billboard, hence the
    // pointer difference. A hidden billboard is parked at y = -99999 rather than removed, so equal
    // positions mean that it shows.
    auto shown = [&](Physics::Terminal* t) {
        int n = int(t - body->terminals.data());
        return renderer.goreBillboard[n]->getPosition() == PhysToOgreVector(t->Position());
    };
    Physics::Terminal* centre = body->TerminalAt(1, 1, 1);
    Physics::Terminal* corner = body->TerminalAt(0, 0, 0);
    // Asked before the first Render: binding alone has to place the billboards.
    EXPECT_TRUE(shown(centre));
    EXPECT_FALSE(shown(corner));
    EXPECT_EQ(renderer.goreBillboard[0]->getPosition(), Ogre::Vector3(0, -99999, 0));

    // Cut the corner off from its three neighbours and move it.
    for (int d : {Physics::kPlusX, Physics::kPlusY, Physics::kPlusZ})
    {
        // Both ends of a link must be cut. The neighbour's end goes first, while the corner's own
        // link still leads to that neighbour.
        corner->Neighbor(d)->Unlink(Physics::Opposite(d));
        corner->Unlink(d);
    }
    corner->Position() += Physics::Vector3(-3, -3, -3);
    renderer.Render();
    EXPECT_TRUE(shown(corner));
    EXPECT_TRUE(shown(centre));
    // This one is a corner as well, but it is still linked to its neighbours, so its billboard
    // stays hidden.
    EXPECT_FALSE(shown(body->TerminalAt(2, 2, 2)));
}

TEST(FracturingMeshRenderer, InsideSurfaceDrawsFromTheDynamicMeshsBuffersAlsoAfterAShadowSplit)
{
    FracturingMeshRenderer renderer;
    std::string name = NextName();
    renderer.Setup(name, BuildTestMesh(NextName(), {BoxSubMesh({0, 0, 0}, {20, 20, 20})}), TestSceneManager());
    auto body = Lattice({}, true);
    renderer.BindToBody(body.get());
    EXPECT_EQ(renderer.insideMesh->getName(), name + " inside mesh");
    EXPECT_EQ(renderer.insideEntity->getSubEntity(0)->getMaterialName(), "InsideGoreSurface");

    // Compares the bound buffer objects, not their contents: a copy with equal data would fail,
    // since it would not follow later writes to the skin. The count check also catches extra
    // buffers on the inside mesh.
    auto shares = [&] {
        const Ogre::VertexBufferBinding* inside = renderer.insideMesh->getSubMesh(0)->vertexData->vertexBufferBinding;
        const Ogre::VertexBufferBinding* outer = renderer.skin.dynamicMesh->getSubMesh(0)->vertexData->vertexBufferBinding;
        if (inside->getBufferCount() != outer->getBufferCount())
            return false;
        for (const auto& bound : outer->getBindings())
            if (!inside->isBufferBound(bound.first) || inside->getBuffer(bound.first) != bound.second)
                return false;
        return true;
    };
    EXPECT_TRUE(shares());
    // Ogre moves the positions into a separate buffer here, to make room for extruded shadow
    // vertices. The skin mesh then has new bindings while the inside mesh still holds the old
    // ones, until Render binds them afresh.
    renderer.skin.dynamicMesh->prepareForShadowVolume();
    EXPECT_FALSE(shares());
    renderer.Render();
    EXPECT_TRUE(shares());
}

TEST(FracturingMeshRenderer, TrianglesSharingCornersStayWeldedUntilTheirTerminalsPart)
{
    // Two triangles sharing the edge (10,0,0)-(0,10,0) through shared source vertices 1 and 2;
    // the slivers stretch the box to 0..20. Centres fall near nodes (0,0,0) and (1,1,0).
    TestSubMesh sub;
    sub.positions = {0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0, 20, 20, 20, 20, 20, 19.9f, 19.9f, 20, 20};
    sub.normals.assign(sub.positions.size(), 0.0f);
    for (size_t n = 2; n < sub.normals.size(); n += 3)
        sub.normals[n] = 1.0f;
    sub.uvs.assign(sub.positions.size() / 3 * 2, 0.5f);
    // Corners become skin vertices in this order, so v[3] comes from source vertex 1, v[4] from 3
    // and v[5] from 2. The centres (3.3, 3.3, 0) and (6.7, 6.7, 0) decide the two terminals.
    sub.indices = {0, 1, 2, 1, 3, 2, 4, 5, 6};
    FracturingMeshRenderer renderer;
    renderer.Setup(NextName(), BuildTestMesh(NextName(), {sub}), TestSceneManager());
    std::vector<SkinVertex>& v = renderer.skin.vertices;
    ASSERT_EQ(v.size(), 9u);  // a vertex of its own for every corner
    // A repeated corner points to the first skin vertex made from the same source vertex, and a
    // first use points to itself. This link is how the seam is known after the split into separate
    // corners.
    EXPECT_EQ(v[3].duplicateOf, &v[1]);
    EXPECT_EQ(v[5].duplicateOf, &v[2]);
    EXPECT_EQ(v[4].duplicateOf, &v[4]);

    auto body = Lattice({}, true);
    renderer.BindToBody(body.get());
    Physics::Terminal* first = body->TerminalAt(0, 0, 0);
    Physics::Terminal* second = body->TerminalAt(1, 1, 0);
    for (int n = 0; n < 3; ++n)
    {
        EXPECT_EQ(v[n].terminal, first);
        EXPECT_EQ(v[3 + n].terminal, second);
    }

    // Moves the second terminal while its links are intact. The two terminals are diagonal to each
    // other and have no direct link, yet the seam must stay closed.
    second->OwnRegion().translation += Physics::Vector3(0, 0, 5);
    renderer.Render();
    EXPECT_EQ(ToPhysicsVector(v[3].position), ToPhysicsVector(v[1].position));  // welded
    EXPECT_EQ(ToPhysicsVector(v[5].position), ToPhysicsVector(v[2].position));

    // Tear the second terminal out of the lattice: the shared edge opens.
    for (int d = 0; d < 6; ++d)
        if (second->Neighbor(d))
        {
            // The null check above is needed because node (1, 1, 0) lies on the lattice's z = 0
            // face and has no neighbour below it.
            second->Neighbor(d)->Unlink(Physics::Opposite(d));
            second->Unlink(d);
        }
    renderer.Render();
    // The gap equals the translation of 5 given above: the corners now follow their own terminals.
    EXPECT_NEAR(v[3].position[2] - v[1].position[2], 5.0f, 1e-4);
    EXPECT_NEAR(v[5].position[2] - v[2].position[2], 5.0f, 1e-4);
    // Vertex 4 was not welded to anything; an equal shift for both corners shows that the torn
    // triangle moves as a whole.
    EXPECT_NEAR(v[4].position[2] - float(v[4].restPosition.z), v[3].position[2] - float(v[3].restPosition.z), 1e-4);
}
