// Every mesh body is drawn every frame: after the first frame of a mode, drawing allocates nothing.

#include "testbed/meshbody/MeshBody.h"

#include "testbed/engine/Body.h"

#include "HeadlessOgre.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// The address checker supplies its own operator new to watch every allocation, and a
// replacement here would take its place; the sanitizer build keeps the checker's and skips
// the tests that count.
#ifndef GHOULFALL_SANITIZE
void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }

void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

TEST(TestbedRenderAllocation, EveryModeRedrawsWithoutAllocating) {
#ifdef GHOULFALL_SANITIZE
    GTEST_SKIP() << "counts allocations through a replaced operator new";
#endif
    BuildTestMesh("tb alloc box.mesh", {BoxSubMesh({0, 0, 0}, {30, 20, 20})});
    std::ofstream("alloc.MB") << "<MeshBody><Mesh>tb alloc box.mesh</Mesh><Filter><Width>2</Width><Weights>1</Weights>"
                                 "</Filter><TerminalSize>5</TerminalSize></MeshBody>";
    Testbed::MeshBody meshBody;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(meshBody.LoadMBFile(TestSceneManager(), "alloc.MB", Physics::Vector3(0, 0, 0), false));
    testing::internal::GetCapturedStdout();

    for (int mode : {0, 1, 2, 3}) {
        meshBody.SetRenderingMode(mode);
        meshBody.Update();
        meshBody.Render();  // the first frame of a mode may size its buffers
        allocations = 0;
        counting = true;
        for (int frame = 0; frame < 3; ++frame) {
            for (Testbed::Terminal& terminal : meshBody.GetBody()->terminals) terminal.position.y += 1;
            meshBody.Update();
            meshBody.Render();
        }
        counting = false;
        EXPECT_EQ(allocations, 0) << "mode " << mode;
    }
}
