// Every mesh body is drawn every frame: after the first frame of a mode, drawing allocates nothing.

#include "testbed/meshbody/MeshBody.h"

#include "testbed/engine/Body.h"

#include "CountingAllocator.h"
#include "HeadlessOgre.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <new>

// Each mode is set, drawn once to warm up, then redrawn three times between two readings of the
// allocation counter, which must agree.
TEST(TestbedRenderAllocation, EveryModeRedrawsWithoutAllocating) {
#ifdef GHOULFALL_SANITIZE
    // Skipping returns from the test body, so none of the code below runs in such a build.
    GTEST_SKIP() << "counts allocations through a replaced operator new";
#endif
    BuildTestMesh("tb alloc box.mesh", {BoxSubMesh({0, 0, 0}, {30, 20, 20})});
    std::ofstream("alloc.MB") << "<MeshBody><Mesh>tb alloc box.mesh</Mesh><Filter><Width>2</Width><Weights>1</Weights>"
                                 "</Filter><TerminalSize>5</TerminalSize></MeshBody>";
    Testbed::MeshBody meshBody;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(meshBody.LoadMBFile(TestSceneManager(), "alloc.MB", Physics::Vector3(0, 0, 0), false));
    testing::internal::GetCapturedStdout();

    // Mode 3 has no view of its own, so its frames cover the path where Update and Render run
    // without redrawing one.
    for (int mode : {0, 1, 2, 3}) {
        meshBody.SetRenderingMode(mode);
        meshBody.Update();
        meshBody.Render();  // the first frame of a mode may size its buffers
        const long before = CountingAllocator::Count();
        for (int frame = 0; frame < 3; ++frame) {
            // The terminals move in place, which allocates nothing itself and gives each counted
            // frame new positions to draw.
            for (Testbed::Terminal& terminal : meshBody.GetBody()->terminals) terminal.position.y += 1;
            // Update starts a new frame; without it Render would skip the drawing and the count
            // would prove nothing.
            meshBody.Update();
            meshBody.Render();
        }
        EXPECT_EQ(CountingAllocator::Count() - before, 0) << "mode " << mode;
    }
}
