// The frame's mesh bodies computed on the thread pool give the very bits of the serial redraw,
// whatever the number of threads.

#include "RenderMeshBodies.h"

#include "FracturingMeshRenderer.h"
#include "HeadlessOgre.h"
#include "MeshBody.h"

#include "Body.h"
#include "Region.h"

#include <OgreEdgeListBuilder.h>
#include <OgreResourceGroupManager.h>

#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// What a redraw leaves in a body's skin: the vertex array, and the edge list's face normals and
// edges (by their fields: the record has padding).
struct SkinState
{
    std::vector<float> vertices;
    std::vector<float> faceNormals;
    std::vector<size_t> edges;

    bool operator==(const SkinState& o) const
    {
        return vertices.size() == o.vertices.size() &&
               std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(float)) == 0 &&
               faceNormals.size() == o.faceNormals.size() &&
               std::memcmp(faceNormals.data(), o.faceNormals.data(), faceNormals.size() * sizeof(float)) == 0 &&
               edges == o.edges;
    }
};

SkinState StateOf(const SkinnedMesh& skin)
{
    SkinState state;
    state.vertices = skin.vertexArray;
    const Ogre::EdgeData* edges = skin.dynamicMesh->getEdgeList(0);
    for (const Ogre::Vector4& n : edges->triangleFaceNormals)
        state.faceNormals.insert(state.faceNormals.end(), {n.x, n.y, n.z, n.w});
    for (const Ogre::EdgeData::EdgeGroup& group : edges->edgeGroups)
    {
        state.edges.push_back(group.edges.size());
        for (const Ogre::EdgeData::Edge& e : group.edges)
            state.edges.insert(state.edges.end(), {e.triIndex[0], e.triIndex[1], e.vertIndex[0], e.vertIndex[1],
                                                   e.sharedVertIndex[0], e.sharedVertIndex[1], size_t(e.degenerate)});
    }
    return state;
}

// Shipped creatures on coarse lattices, every region turned and moved its own way and the
// lattice torn across its middle, so that placing, welding, unwelding, tinting and splitting
// edges all run. Stencil shadows are on for their meshes, so the edge lists are kept too.
class ParallelRender : public testing::Test
{
protected:
    void SetUp() override
    {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (!groups.resourceLocationExists(GENERATED_MESHES_DIR, "General"))
            groups.addResourceLocation(GENERATED_MESHES_DIR, "FileSystem", "General");
        struct Creature
        {
            const char* mesh;
            const char* terminalSize;
            bool fracturing;
        };
        const Creature creatures[] = {
            {"cow.mesh", "12", false}, {"bunny.mesh", "14", true}, {"armadillo.mesh", "12", true}, {"teddy.mesh", "12", true}};
        for (const Creature& creature : creatures)
        {
            const std::string file = std::string("parallel ") + creature.mesh + ".MB";
            WriteResourceFile(file, std::string("<meshBody><mesh>") + creature.mesh + "</mesh><terminalSize>" +
                                        creature.terminalSize + "</terminalSize><neighborhoodWidth>1</neighborhoodWidth>" +
                                        "</meshBody>");
            auto meshBody = std::make_unique<MeshBody>();
            testing::internal::CaptureStdout();
            meshBody->LoadMBFile(TestSceneManager(), file, Physics::Vector3(0, 0, 0), creature.fracturing, false);
            testing::internal::GetCapturedStdout();
            meshBody->SetRenderingMode(Mesh);
            meshBody->renderer->skin.dynamicMesh->prepareForShadowVolume();
            Deform(*meshBody->body);
            bodies.push_back(std::move(meshBody));
        }
    }

    static void Deform(Physics::Body& body)
    {
        for (size_t r = 0; r < body.regions.size(); ++r)
        {
            const double angle = 0.05 * double(r % 17), c = std::cos(angle), s = std::sin(angle);
            Physics::Matrix3 turn;  // about z, then a slant of x into y
            turn(0, 0) = c, turn(0, 1) = -s, turn(1, 0) = s, turn(1, 1) = c;
            turn(1, 2) = 0.01 * double(r % 5);
            body.regions[r].rotation = turn;
            body.regions[r].translation = Physics::Vector3(0.3 * double(r % 7), 40.0 + 0.1 * double(r % 3), -2.0);
        }
        for (Physics::Terminal& terminal : body.terminals)
        {
            Physics::Terminal* right = terminal.Neighbor(Physics::kPlusX);
            if (terminal.latticeIndex.i != body.width / 2 || !right)
                continue;
            terminal.Unlink(Physics::kPlusX);
            right->Unlink(Physics::kMinusX);
            terminal.broken = right->broken = true;
        }
    }

    // Every body redrawn the way the programs did before the pool: each vertex updated in
    // order, then the edge list, one body after the other.
    std::vector<SkinState> SerialStates()
    {
        std::vector<SkinState> states;
        for (auto& meshBody : bodies)
        {
            SkinnedMesh& skin = meshBody->renderer->skin;
            for (SkinVertex& vertex : skin.vertices)
                vertex.Update();
            skin.RefreshEdgeFaceNormals();
            states.push_back(StateOf(skin));
        }
        return states;
    }

    std::vector<SkinState> ParallelStates(int threads)
    {
        for (auto& meshBody : bodies)
            meshBody->Update();
        tbb::task_arena arena(threads);
        arena.execute([&] { RenderMeshBodies(bodies.size(), [this](size_t b) -> MeshBody& { return *bodies[b]; }); });
        std::vector<SkinState> states;
        for (auto& meshBody : bodies)
            states.push_back(StateOf(meshBody->renderer->skin));
        return states;
    }

    // Puts every skin back to the state it had before the first redraw; the next redraw works
    // out seams and tints again.
    void Restore(const std::vector<std::vector<float>>& arrays)
    {
        for (size_t b = 0; b < bodies.size(); ++b)
        {
            bodies[b]->renderer->skin.vertexArray = arrays[b];
            bodies[b]->renderer->skin.ForgetSeams();
        }
    }

    // Clears positions and normals only: with the links as they were, a redraw keeps its seams
    // and tints and must place every vertex again.
    void ClearPlaces()
    {
        for (auto& meshBody : bodies)
        {
            std::vector<float>& array = meshBody->renderer->skin.vertexArray;
            for (size_t v = 0; v < array.size(); v += SkinVertexFloats)
                std::fill(&array[v], &array[v] + 6, 0.0f);
        }
    }

    std::vector<std::unique_ptr<MeshBody>> bodies;
};
} // namespace

TEST_F(ParallelRender, EveryThreadCountGivesTheSerialBits)
{
    std::vector<std::vector<float>> initial;
    size_t largest = 0, welded = 0, tinted = 0;
    for (auto& meshBody : bodies)
    {
        const SkinnedMesh& skin = meshBody->renderer->skin;
        initial.push_back(skin.vertexArray);
        largest = std::max(largest, skin.vertices.size());
        for (const SkinVertex& vertex : skin.vertices)
        {
            welded += vertex.FollowsDuplicate() ? 1 : 0;
            tinted += vertex.terminal && vertex.terminal->broken ? 1 : 0;
        }
    }
    // The fixture must exercise what it claims: bodies split over several tasks, seams that
    // follow their twin and torn terminals.
    ASSERT_GT(largest, 3 * 2048u);
    ASSERT_GT(welded, 1000u);
    ASSERT_GT(tinted, 100u);

    Restore(initial);
    const std::vector<SkinState> serial = SerialStates();
    for (int threads : {1, 4})
    {
        Restore(initial);
        const std::vector<SkinState> parallel = ParallelStates(threads);
        for (size_t b = 0; b < bodies.size(); ++b)
            EXPECT_TRUE(parallel[b] == serial[b]) << "body " << b << ", " << threads << " threads";
    }

    // A second frame of the same links takes the kept seams and tints.
    ClearPlaces();
    const std::vector<SkinState> kept = ParallelStates(4);
    for (size_t b = 0; b < bodies.size(); ++b)
        EXPECT_TRUE(kept[b] == serial[b]) << "body " << b << ", seams kept";

    // The serial state differs from the initial one: the redraw did move the vertices.
    for (size_t b = 0; b < bodies.size(); ++b)
        EXPECT_NE(std::memcmp(initial[b].data(), serial[b].vertices.data(), initial[b].size() * sizeof(float)), 0);
}
