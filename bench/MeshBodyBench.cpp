// Mesh body benchmark: the demo's shipped scene without a window, stepped until the creatures are
// in the board and partly torn, then every frame timed as the demo runs it: the world step, and
// the mesh bodies' updates and redraw (vertex computation, edge lists, tinting, gore and the
// uploads into the renderer's system-memory buffers). See docs/performance.md, "Mesh body benchmark".
//
//   meshbody_bench [--settle N] [--frames M] [--threads T] [--run-dir DIR] [--cache-dir DIR]
//
// --threads limits the process's thread pool (default: the machine's hardware threads). The
// caches are read from (and, when missing, written to) the cache folder, as by scene_bench.

#include "SoakRun.h"
#include "SoakScene.h"

#include "Body.h"
#include "MeshBody.h"
#include "MeshRendererBase.h"
#include "MonotonicClock.h"

#include <tbb/global_control.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Settings
{
    std::string runDirectory = MESHBODY_BENCH_RUN_DIR;
    std::string cacheDirectory = MESHBODY_BENCH_CACHE_DIR;
    long settleSteps = 1500;
    long frames = 1000;
    long threads = 0;  // 0: the machine's hardware threads
};

bool ParseArguments(int argc, char** argv, Settings* settings)
{
    for (int a = 1; a < argc; a += 2)
    {
        const std::string option = argv[a];
        const char* value = a + 1 < argc ? argv[a + 1] : nullptr;
        if (!value)
            return false;
        if (option == "--settle")
        {
            if (!Soak::ParseCount(value, &settings->settleSteps))
                return false;
        }
        else if (option == "--frames")
        {
            if (!Soak::ParseCount(value, &settings->frames) || settings->frames == 0)
                return false;
        }
        else if (option == "--threads")
        {
            if (!Soak::ParseCount(value, &settings->threads) || settings->threads == 0)
                return false;
        }
        else if (option == "--run-dir")
            settings->runDirectory = std::filesystem::absolute(value).string();
        else if (option == "--cache-dir")
            settings->cacheDirectory = std::filesystem::absolute(value).string();
        else
            return false;
    }
    return true;
}

struct Spread
{
    double tenth, median, mean, ninetieth;
};

// Sorts `times`.
Spread SpreadOf(std::vector<double>& times)
{
    double total = 0.0;
    for (double t : times)
        total += t;
    std::sort(times.begin(), times.end());
    const auto at = [&times](double q) { return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))]; };
    return {at(0.1), at(0.5), total / static_cast<double>(times.size()), at(0.9)};
}

void PrintSpread(const char* name, const Spread& s)
{
    std::printf("MESHBODY BENCH:   %-26s %8.3f %8.3f %8.3f %8.3f\n", name, s.tenth, s.median, s.mean, s.ninetieth);
}

double MillisecondsSince(std::int64_t start)
{
    return static_cast<double>(Platform::MonotonicNanoseconds() - start) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!ParseArguments(argc, argv, &settings))
    {
        std::fprintf(stderr, "usage: meshbody_bench [--settle N] [--frames M] [--threads T] [--run-dir DIR] "
                             "[--cache-dir DIR]\n");
        return 2;
    }
    const size_t threads = settings.threads > 0 ? static_cast<size_t>(settings.threads)
                                                : std::max(1u, std::thread::hardware_concurrency());
    tbb::global_control pool(tbb::global_control::max_allowed_parallelism, threads);

    std::error_code error;
    std::filesystem::create_directories(settings.cacheDirectory, error);
    std::filesystem::current_path(settings.cacheDirectory, error);
    if (error)
    {
        std::fprintf(stderr, "MESHBODY BENCH: cannot work in %s\n", settings.cacheDirectory.c_str());
        return 1;
    }

    try
    {
        Soak::SoakScene scene(settings.runDirectory, MESHBODY_BENCH_IMAGE_CODEC);
        scene.Load("ghoulfall.pscene");
        scene.SetDemoBodySwitches();
        long vertices = 0, triangles = 0, terminals = 0;
        for (const MeshBody* meshBody : scene.MeshBodies())
        {
            vertices += static_cast<long>(meshBody->renderer->skin.vertices.size());
            triangles += static_cast<long>(meshBody->renderer->skin.triangles.size());
            terminals += static_cast<long>(meshBody->body->terminals.size());
        }
        std::printf("MESHBODY BENCH: %zu mesh bodies, %ld vertices, %ld triangles, %ld terminals; %zu threads\n",
                    scene.MeshBodies().size(), vertices, triangles, terminals, threads);

        // The creatures fall into the board and start to tear; every frame drawn, as in the demo.
        for (long step = 0; step < settings.settleSteps; ++step)
        {
            scene.Step();
            scene.RenderMeshBodies();
        }

        long broken = 0;
        for (const Physics::Body* body : scene.Bodies())
            for (const Physics::Terminal& terminal : body->terminals)
                broken += terminal.broken ? 1 : 0;

        // By the wall clock, which is what a frame waits for; on a busy machine the fastest tenth
        // of the frames says most about the code. By the processor time of this thread too, which
        // does not count the time other processes took the processor away: with one thread it
        // is all of the work.
        const size_t n = static_cast<size_t>(settings.frames);
        std::vector<double> physics(n), meshBodies(n), physicsCpu(n), meshBodiesCpu(n);
        for (size_t i = 0; i < n; ++i)
        {
            std::int64_t cpu = Platform::ThreadCpuNanoseconds();
            std::int64_t start = Platform::MonotonicNanoseconds();
            scene.StepWorld();
            physics[i] = MillisecondsSince(start);
            physicsCpu[i] = static_cast<double>(Platform::ThreadCpuNanoseconds() - cpu) / 1e6;
            cpu = Platform::ThreadCpuNanoseconds();
            start = Platform::MonotonicNanoseconds();
            scene.UpdateMeshBodies();
            scene.RenderMeshBodies();
            meshBodies[i] = MillisecondsSince(start);
            meshBodiesCpu[i] = static_cast<double>(Platform::ThreadCpuNanoseconds() - cpu) / 1e6;
        }
        std::printf("MESHBODY BENCH: %ld frames after %ld, %ld terminals torn; per frame in ms:\n",
                    settings.frames, settings.settleSteps, broken);
        std::printf("MESHBODY BENCH:   %-26s %8s %8s %8s %8s\n", "", "10 %", "median", "mean", "90 %");
        const Spread physicsSpread = SpreadOf(physics);
        const Spread meshBodySpread = SpreadOf(meshBodies);
        PrintSpread("physics, wall clock", physicsSpread);
        PrintSpread("mesh bodies, wall clock", meshBodySpread);
        PrintSpread("physics, this thread", SpreadOf(physicsCpu));
        PrintSpread("mesh bodies, this thread", SpreadOf(meshBodiesCpu));
        std::printf("MESHBODY BENCH: mesh bodies / physics, medians by the wall clock: %.2f\n",
                    meshBodySpread.median / physicsSpread.median);
    }
    catch (const std::exception& e)
    {
        std::printf("MESHBODY BENCH: loading failed: %s\n", e.what());
        return 1;
    }
    // The simulation is never torn down, as in the demo: the process just ends.
    std::fflush(stdout);
    std::_Exit(0);
}
