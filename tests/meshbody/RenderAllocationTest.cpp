// Rendering runs every frame for every body: after the first frame it must not allocate.

#include "MeshBody.h"

#include "CountingAllocator.h"
#include "HeadlessOgre.h"

#include "Body.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// Loads a box body with and without fracture settings, cuts one link, and in each rendering mode
// compares the allocation count before and after three moving frames. The count is taken after a
// mode's first frame, so only repeated frames are held to zero.
TEST(RenderAllocation, EveryModeRedrawsWithoutAllocating)
{
#ifdef GHOULFALL_SANITIZE
    // The skip returns from the test at once, so nothing below runs in such a build.
    GTEST_SKIP() << "counts allocations through a replaced operator new";
#endif
    BuildTestMesh("alloc box.mesh", {BoxSubMesh({0, 0, 0}, {30, 20, 20})});
    for (const char* extra : {"", "<fractureSettings restLengthMultMin=\"0.5\" restLengthMultMax=\"1.5\" angleDifMax=\"2\"/>"})
    {
        WriteResourceFile("alloc.MB", std::string("<meshBody><mesh>alloc box.mesh</mesh><terminalSize>5</terminalSize>"
                                                  "<neighborhoodWidth>1</neighborhoodWidth>") + extra + "</meshBody>");
        MeshBody meshBody;
        testing::internal::CaptureStdout();
        meshBody.LoadMBFile(TestSceneManager(), "alloc.MB", Physics::Vector3(0, 0, 0), false, false);
        testing::internal::GetCapturedStdout();
        // A torn link makes the update take its tinting path too.
        Physics::Terminal* t = meshBody.body->TerminalAt(2, 2, 2);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->Neighbor(Physics::kPlusX), nullptr);
        // The neighbour is reached through the link being cut, so its side has to go first.
        t->Neighbor(Physics::kPlusX)->Unlink(Physics::kMinusX);
        t->Unlink(Physics::kPlusX);
        t->broken = true;

        for (RenderingMode mode : {Mesh, Quick, Terminals})
        {
            meshBody.SetRenderingMode(mode);
            meshBody.Render();  // the first frame of a mode may size its buffers
            const long before = CountingAllocator::Count();
            for (int frame = 0; frame < 3; ++frame)
            {
                // Moving every terminal gives each frame new positions to work out, rather than a
                // repeat of the last one.
                for (Physics::Terminal& terminal : meshBody.body->terminals)
                    terminal.Position().y += 1;
                meshBody.Update();
                meshBody.Render();
            }
            EXPECT_EQ(CountingAllocator::Count() - before, 0) << "mode " << mode << (*extra ? " fracturing" : "");
        }
    }
}
