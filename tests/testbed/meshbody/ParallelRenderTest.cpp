// The testbed's cows computed on the thread pool give the same bits whatever the number of
// threads, and each body's buffers receive exactly its computed vertices.

#include "RenderMeshBodies.h"

#include "testbed/engine/Body.h"
#include "testbed/meshbody/MeshBody.h"

#include "HeadlessOgre.h"

#include <OgreResourceGroupManager.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Three cows of the testbed's body file, each bent its own way, so that its regions turn apart.
class TestbedParallelRender : public testing::Test {
protected:
    void SetUp() override {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (!groups.resourceLocationExists(GENERATED_MESHES_DIR, "General"))
            groups.addResourceLocation(GENERATED_MESHES_DIR, "FileSystem", "General");
        std::ofstream("parallel cow.MB") << "<MeshBody><Mesh>cow_old.mesh</Mesh><Filter><Width>2</Width>"
                                            "<Weights>1,1</Weights></Filter><TerminalSize>6</TerminalSize></MeshBody>";
        for (int b = 0; b < 3; ++b) {
            auto meshBody = std::make_unique<Testbed::MeshBody>();
            testing::internal::CaptureStdout();
            const bool loaded = meshBody->LoadMBFile(TestSceneManager(), "parallel cow.MB",
                                                     Physics::Vector3(100.0 * b, 0, 0), false);
            testing::internal::GetCapturedStdout();
            ASSERT_TRUE(loaded);
            meshBody->SetRenderingMode(Mesh);
            for (Testbed::Terminal& t : meshBody->body->terminals) {
                const double bend = 0.01 * (b + 1) * t.position.x;
                t.position += Physics::Vector3(0, 5.0 * std::sin(bend), 3.0 * std::cos(0.7 * bend));
            }
            meshBody->body->UpdateRegions();
            bodies.push_back(std::move(meshBody));
        }
    }

    // Every body redrawn inside an arena of the given threads; its vertex arrays.
    std::vector<std::vector<float>> Render(int threads) {
        for (auto& meshBody : bodies) {
            std::fill(meshBody->meshRenderer.vertexArray.begin(), meshBody->meshRenderer.vertexArray.end(), 0.0f);
            meshBody->Update();
        }
        tbb::task_arena arena(threads);
        arena.execute([&] {
            RenderMeshBodies(bodies.size(), [this](size_t b) -> Testbed::MeshBody& { return *bodies[b]; });
        });
        std::vector<std::vector<float>> arrays;
        for (auto& meshBody : bodies) arrays.push_back(meshBody->meshRenderer.vertexArray);
        return arrays;
    }

    std::vector<std::unique_ptr<Testbed::MeshBody>> bodies;
};

}  // namespace

TEST_F(TestbedParallelRender, EveryThreadCountGivesTheSameBitsAndUploadsThem) {
    ASSERT_EQ(bodies.size(), 3u);
    // A cow spreads over several tasks.
    ASSERT_GT(bodies[0]->meshRenderer.bindings.size(), 2 * 512u);

    const std::vector<std::vector<float>> serial = Render(1);
    for (size_t b = 0; b < bodies.size(); ++b) {
        // The bent cows differ from each other, so a body drawn with another's regions shows.
        if (b > 0) EXPECT_NE(serial[b], serial[b - 1]);
        // Every vertex was placed: nothing is left at the zero the arrays were cleared to.
        const std::vector<float>& v = serial[b];
        size_t zeros = 0;
        for (size_t n = 0; n < v.size(); n += Testbed::MeshRenderer::kVertexFloats)
            zeros += v[n] == 0.0f && v[n + 1] == 0.0f && v[n + 2] == 0.0f;
        EXPECT_EQ(zeros, 0u) << "body " << b;
    }

    for (int threads : {2, 4}) {
        const std::vector<std::vector<float>> parallel = Render(threads);
        for (size_t b = 0; b < bodies.size(); ++b) {
            ASSERT_EQ(parallel[b].size(), serial[b].size());
            EXPECT_EQ(std::memcmp(parallel[b].data(), serial[b].data(), serial[b].size() * sizeof(float)), 0)
                << "body " << b << ", " << threads << " threads";
            // The upload, serial after the parallel part, wrote this body's own vertices.
            for (const Testbed::MeshRenderer::VertexSlice& slice : bodies[b]->meshRenderer.slices) {
                Ogre::HardwareVertexBufferSharedPtr buffer = slice.data->vertexBufferBinding->getBuffer(0);
                std::vector<float> uploaded(buffer->getSizeInBytes() / sizeof(float));
                buffer->readData(0, buffer->getSizeInBytes(), uploaded.data());
                EXPECT_EQ(std::memcmp(uploaded.data(),
                                      parallel[b].data() + Testbed::MeshRenderer::kVertexFloats * slice.firstVertex,
                                      uploaded.size() * sizeof(float)),
                          0)
                    << "body " << b;
            }
        }
    }
}
