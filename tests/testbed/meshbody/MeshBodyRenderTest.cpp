// Drawing a testbed mesh body: the deformed mesh, the boxes and the billboards.

#include "testbed/meshbody/MeshBody.h"

#include "testbed/engine/Body.h"

#include "HeadlessOgre.h"
#include "PrecisionConversions.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>

namespace {

const std::string kMesh = "tb render box.mesh";
const Physics::Vector3 kPlace(100, 200, 300);
const Physics::Vector3 kCentre(10, 10, 10);  // of the box mesh below

std::vector<float> ReadBuffer(const Ogre::VertexData* data) {
    Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(0);
    std::vector<float> floats(buffer->getSizeInBytes() / sizeof(float));
    buffer->readData(0, buffer->getSizeInBytes(), floats.data());
    return floats;
}

std::vector<float> MeshVertices(const Testbed::MeshBody& meshBody) {
    return ReadBuffer(meshBody.meshRenderer.dynamicMesh->getSubMesh(0)->vertexData);
}

std::vector<float> BoxVertices(const Testbed::MeshBody& meshBody) {
    return ReadBuffer(meshBody.quickRenderer.mesh->sharedVertexData);
}

std::array<bool, 3> Visible(const Testbed::MeshBody& meshBody) {
    return {meshBody.meshRenderer.entity->getVisible(), meshBody.quickRenderer.entity->getVisible(),
            meshBody.billboardRenderer.billboardSet->getVisible()};
}

void MoveAll(Testbed::Body& body, Physics::Vector3 by) {
    for (Testbed::Terminal& t : body.terminals) t.position += by;
}

// Quarter turn about y: x goes to -z, z to x.
Physics::Vector3 Turn(const Physics::Vector3& v) { return Physics::Vector3(v.z, v.y, -v.x); }

class MeshBodyRender : public testing::Test {
protected:
    static void SetUpTestSuite() {
        box = BoxSubMesh({0, 0, 0}, {20, 20, 20});
        BuildTestMesh(kMesh, {box});
    }

    // A body of 5 x 5 x 5 cells, 5 apart, with regions reaching one cell to each side.
    void SetUp() override { Load(meshBody, "<TerminalSize>5</TerminalSize>"); }

    static void Load(Testbed::MeshBody& into, const std::string& rest) {
        std::ofstream("render.MB") << "<MeshBody><Mesh>" << kMesh
                                   << "</Mesh><Filter><Width>2</Width><Weights>1</Weights></Filter>" << rest
                                   << "</MeshBody>";
        testing::internal::CaptureStdout();
        bool loaded = into.LoadMBFile(TestSceneManager(), "render.MB", kPlace, false);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
    }

    void ExpectMeshIs(const Testbed::MeshBody& drawn, Physics::Vector3 (*placed)(const Physics::Vector3&),
                      Physics::Vector3 (*turned)(const Physics::Vector3&)) {
        std::vector<float> v = MeshVertices(drawn);
        ASSERT_EQ(v.size(), box.positions.size() * 2);
        for (size_t n = 0; n < v.size() / 6; ++n) {
            Physics::Vector3 expected = placed(ToPhysicsVector(&box.positions[3 * n]));
            Physics::Vector3 normal = turned(ToPhysicsVector(&box.normals[3 * n]));
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(v[6 * n + axis], expected[axis], 1e-3) << "vertex " << n;
                EXPECT_NEAR(v[6 * n + 3 + axis], normal[axis], 1e-5) << "vertex " << n;
            }
        }
    }

    static TestSubMesh box;
    Testbed::MeshBody meshBody;
};
TestSubMesh MeshBodyRender::box;

}  // namespace

TEST_F(MeshBodyRender, TheMeshMovesRigidlyWithTheRegionsOfItsTerminals) {
    meshBody.SetRenderingMode(Mesh);
    meshBody.Update();
    meshBody.Render();
    // At rest the mesh stands where the body was placed, centred on it.
    ExpectMeshIs(
        meshBody, [](const Physics::Vector3& v) { return v - kCentre + kPlace; },
        [](const Physics::Vector3& n) { return n; });

    // Turn the whole lattice about its place and shift it; the engine matches every region to it.
    Testbed::Body& body = *meshBody.GetBody();
    for (Testbed::Terminal& t : body.terminals) t.position = kPlace + Turn(t.position - kPlace) + Physics::Vector3(5, -7, 11);
    body.ShapeMatch();
    meshBody.Update();
    meshBody.Render();
    ExpectMeshIs(
        meshBody, [](const Physics::Vector3& v) { return kPlace + Turn(v - kCentre) + Physics::Vector3(5, -7, 11); }, Turn);
}

// A body given another filter width keeps its terminals, and the mesh stays bound to them: the
// turned and shifted lattice draws the same turned and shifted mesh at every width that gives
// each of the mesh's terminals a linked neighbour (a corner terminal of this lattice has none, so
// at width 1 its region has no turn to take).
TEST_F(MeshBodyRender, TheMeshFollowsTheRegionsAfterTheFilterWidthChanges) {
    Testbed::Body& body = *meshBody.GetBody();
    for (Testbed::Terminal& t : body.terminals) t.position = kPlace + Turn(t.position - kPlace) + Physics::Vector3(5, -7, 11);
    body.ShapeMatch();
    meshBody.SetRenderingMode(Mesh);
    for (int width : {4, 2, 3}) {
        SCOPED_TRACE("width " + std::to_string(width));
        body.SetFilterWidth(width);
        meshBody.Update();
        meshBody.Render();
        ExpectMeshIs(
            meshBody, [](const Physics::Vector3& v) { return kPlace + Turn(v - kCentre) + Physics::Vector3(5, -7, 11); },
            Turn);
    }
}

TEST_F(MeshBodyRender, AVertexInAnEmptyCellFollowsTheNearestTerminal) {
    // Cells 10 apart; the corner cell at the box's minimum is empty.
    Testbed::MeshBody sparse;
    Load(sparse, "<TerminalSize>5</TerminalSize><Blueprint><Width>3</Width><Height>3</Height><Depth>3</Depth>"
                 "<TerminalGrid>0" + std::string(26, '1') + "</TerminalGrid></Blueprint>");
    int cornerVertices = 0;
    for (const Testbed::MeshRenderer::VertexBinding& b : sparse.meshRenderer.bindings) {
        ASSERT_NE(b.terminal, nullptr);
        if (b.loadedPosition[0] == 0 && b.loadedPosition[1] == 0 && b.loadedPosition[2] == 0) {
            // Three terminals are one cell away; the first in lattice order wins.
            EXPECT_EQ(b.terminal, sparse.GetBody()->TerminalAt(0, 0, 1));
            ++cornerVertices;
        }
    }
    EXPECT_EQ(cornerVertices, 3);
    sparse.SetRenderingMode(Mesh);
    sparse.Render();
    ExpectMeshIs(
        sparse, [](const Physics::Vector3& v) { return v - kCentre + kPlace; },
        [](const Physics::Vector3& n) { return n; });
}

TEST_F(MeshBodyRender, BoxesAndBillboardsFollowTheTerminals) {
    Testbed::Body& body = *meshBody.GetBody();
    MoveAll(body, Physics::Vector3(1, 2, 3));
    meshBody.SetRenderingMode(Quick);
    meshBody.Update();
    meshBody.Render();
    std::vector<float> v = BoxVertices(meshBody);
    ASSERT_EQ(v.size(), 6 * 8 * body.terminals.size());
    for (size_t n = 0; n < body.terminals.size(); ++n) {
        const Physics::Vector3& p = body.terminals[n].position;
        // Corner 0 of a cell-sized box is at (+x, -y, +z) of its terminal.
        const Physics::Vector3 corner0 = p + Physics::Vector3(2.5, -2.5, 2.5);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(v[6 * 8 * n + axis], corner0[axis], 1e-3) << n;
    }

    MoveAll(body, Physics::Vector3(-4, 0, 1));
    meshBody.SetRenderingMode(Terminals);
    meshBody.Update();
    meshBody.Render();
    ASSERT_EQ(meshBody.billboardRenderer.billboardSet->getNumBillboards(), int(body.terminals.size()));
    for (size_t n = 0; n < body.terminals.size(); ++n)
        EXPECT_EQ(meshBody.billboardRenderer.billboards[n]->getPosition(), PhysToOgreVector(body.terminals[n].position));
}

TEST_F(MeshBodyRender, EachModeShowsOnlyItsViewAndOtherModesKeepWhatIsShown) {
    // A new mesh body shows billboards.
    EXPECT_EQ(meshBody.renderingMode, Terminals);
    EXPECT_EQ(Visible(meshBody), (std::array<bool, 3>{false, false, true}));
    const std::array<bool, 3> shown[3] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (int mode = 0; mode < 3; ++mode) {
        meshBody.SetRenderingMode(mode);
        EXPECT_EQ(Visible(meshBody), shown[mode]) << mode;
    }

    meshBody.SetRenderingMode(Quick);
    meshBody.Update();
    meshBody.Render();
    const std::vector<float> boxes = BoxVertices(meshBody), mesh = MeshVertices(meshBody);
    for (int mode : {3, -1}) {
        meshBody.SetRenderingMode(mode);
        EXPECT_EQ(meshBody.renderingMode, mode);
        EXPECT_EQ(Visible(meshBody), shown[Quick]) << mode;
        MoveAll(*meshBody.GetBody(), Physics::Vector3(0, 10, 0));
        meshBody.Update();
        meshBody.Render();
        EXPECT_TRUE(meshBody.rendered) << mode;
        EXPECT_EQ(BoxVertices(meshBody), boxes) << mode;
        EXPECT_EQ(MeshVertices(meshBody), mesh) << mode;
        EXPECT_NE(meshBody.billboardRenderer.billboards[0]->getPosition(),
                  PhysToOgreVector(meshBody.GetBody()->terminals[0].position));
    }
}

TEST_F(MeshBodyRender, DrawsAtMostOncePerFrame) {
    Testbed::Body& body = *meshBody.GetBody();
    Ogre::Billboard* first = meshBody.billboardRenderer.billboards[0];
    meshBody.SetRenderingMode(Terminals);
    meshBody.Update();
    meshBody.Render();
    const Ogre::Vector3 drawn = first->getPosition();

    // Neither a second Render nor a mode change in the same frame draws again.
    MoveAll(body, Physics::Vector3(3, 0, 0));
    meshBody.Render();
    EXPECT_EQ(first->getPosition(), drawn);
    const std::vector<float> boxes = BoxVertices(meshBody);
    meshBody.SetRenderingMode(Quick);
    meshBody.Render();
    EXPECT_EQ(BoxVertices(meshBody), boxes);

    meshBody.SetRenderingMode(Terminals);
    meshBody.Update();
    meshBody.Render();
    EXPECT_EQ(first->getPosition(), PhysToOgreVector(body.terminals[0].position));
}
