// Blueprint generation benchmark: for every creature the programs ship, the time one blueprint
// generation takes when every ray is tried against every triangle (the reference) and when it is
// tried only against the triangles binned around its line, in milliseconds of this thread's CPU
// time (see docs/performance.md, "Blueprint benchmark"). Runs without a window on the meshes the build makes.

#include "MeshBody.h"
#include "MeshRendererBase.h"
#include "SkinnedMesh.h"
#include "testbed/engine/Body.h"
#include "testbed/meshbody/MeshBody.h"

#include "Body.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace
{
double ThreadCpuMilliseconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

// Runs generate with standard output (the generation's progress lines) sent nowhere, at least
// `repeats` times and for at least half a second; milliseconds per run.
double TimeGeneration(const std::function<void()>& generate, int repeats)
{
    fflush(stdout);
    const int saved = dup(1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    const double start = ThreadCpuMilliseconds();
    int runs = 0;
    do
    {
        generate();
        ++runs;
    } while (runs < repeats || ThreadCpuMilliseconds() - start < 500.0);
    const double perRun = (ThreadCpuMilliseconds() - start) / runs;
    fflush(stdout);
    dup2(saved, 1);
    close(devNull);
    close(saved);
    return perRun;
}

void Report(const std::string& program, const std::string& model, int width, int height, int depth, size_t triangles,
            double reference, double binned)
{
    printf("| %s | %s | %d x %d x %d | %zu | %.1f | %.2f | %.0f |\n", program.c_str(), model.c_str(), width, height, depth,
           triangles, reference, binned, reference / binned);
    fflush(stdout);
}
}

int main()
{
    // A renderer without render system or window, enough to load meshes and build mesh bodies.
    // It is left to the end of the process: the meshes it holds would outlive their buffers.
    (new Ogre::LogManager())->createLog("blueprint_bench.log", true, false, true);
    Ogre::Root& root = *new Ogre::Root("", "", "");
    Ogre::MaterialManager::getSingleton().initialise();
    new Ogre::DefaultHardwareBufferManager();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(MESHES_DIR, "FileSystem", "General");
    groups.addResourceLocation(BODIES_DIR, "FileSystem", "General");
    Ogre::SceneManager* sceneManager = root.createSceneManager();
    for (const char* material : {"TerminalBillboardMaterial", "GoreMaterial", "InsideGoreSurface"})
        Ogre::MaterialManager::getSingleton().create(material, "General");
    // No cache file may be found: work in a fresh folder.
    char folder[] = "/tmp/blueprint_bench_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return 1;

    printf("| program | model | lattice | triangles | every triangle (ms) | binned (ms) | speed-up |\n");
    printf("|---|---|---|---:|---:|---:|---:|\n");
    for (const char* model : {"armadillo", "bunny", "cow", "teddy"})
    {
        MeshBody meshBody;
        fflush(stdout);
        const int saved = dup(1);
        dup2(open("/dev/null", O_WRONLY), 1);
        meshBody.LoadMBFile(sceneManager, std::string(model) + ".MB", Physics::Vector3(0, 0, 0), false, false);
        fflush(stdout);
        dup2(saved, 1);
        // Binding moved the skin onto the body; generation reads the mesh as loaded.
        for (SkinVertex& vertex : meshBody.renderer->skin.vertices)
        {
            vertex.position[0] = float(vertex.restPosition.x);
            vertex.position[1] = float(vertex.restPosition.y);
            vertex.position[2] = float(vertex.restPosition.z);
        }
        const double size = meshBody.terminalSize;
        const double reference = TimeGeneration(
            [&] { meshBody.GenerateBlueprintByAllTriangles(Physics::Vector3(0, 0, 0), 2, 0, 0, 0, size); }, 1);
        const double binned =
            TimeGeneration([&] { meshBody.GenerateBlueprint(Physics::Vector3(0, 0, 0), 2, 0, 0, 0, size); }, 3);
        Report("GhoulfallDemo", model, meshBody.body->width, meshBody.body->height, meshBody.body->depth,
               meshBody.renderer->skin.triangles.size(), reference, binned);
    }

    Testbed::MeshBody cow;
    fflush(stdout);
    const int saved = dup(1);
    dup2(open("/dev/null", O_WRONLY), 1);
    const bool loaded = cow.LoadMBFile(sceneManager, TESTBED_BODY_FILE, Physics::Vector3(0, 0, 0), false);
    fflush(stdout);
    dup2(saved, 1);
    if (!loaded)
        return 1;
    const double size = cow.terminalSize;
    const double reference = TimeGeneration([&] { cow.GenerateBlueprintByAllTriangles(2, {1, 1}, size); }, 1);
    const double binned = TimeGeneration([&] { cow.GenerateBlueprint(2, {1, 1}, size); }, 3);
    Report("MoofallDemo", "cow_old", cow.body->width, cow.body->height, cow.body->depth,
           cow.meshRenderer.triangles.size() / 3, reference, binned);

    std::filesystem::remove_all(folder);
    return 0;
}
