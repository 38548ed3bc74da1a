// Scene benchmark: the demo's shipped scene without a window, its bodies and forces built from the
// shipped definition files and the blueprint caches, stepped until every creature has been
// round the board at least once, then the world step alone timed step by step (see docs/performance.md, "Scene benchmark").
//
//   scene_bench [--settle N] [--steps M] [--run-dir DIR] [--cache-dir DIR] [--without-collisions]
//               [--threads N]
//
// With the pool at more than one thread, the timed steps are followed by turns of steps on one
// thread and on N, side by side, so that both counts meet the same load of a shared machine.
//
// The bodies get the switches the demo sets on its scene (terminal collisions on);
// --without-collisions leaves them as the scene file loads them, with collisions off.
// The blueprint caches are read from (and, when missing, written to) the cache folder, which is
// the working directory of the run, as the demo's is: the first run generates them, later runs
// load them.

#include "SoakRun.h"
#include "ThreadCount.h"
#include "SoakScene.h"

#include "Body.h"
#include "MonotonicClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <tbb/task_arena.h>

namespace
{
constexpr double kTargetMilliseconds = 2.0;

struct Settings
{
    std::string runDirectory = SCENE_BENCH_RUN_DIR;
    std::string cacheDirectory = SCENE_BENCH_CACHE_DIR;
    long settleSteps = 4000;
    long timedSteps = 2000;
    bool collisions = true;  // as the demo runs its scene
    int threads = Physics::HardwareThreads();
    bool badThreads = false;
};

bool ParseArguments(int argc, char** argv, Settings* settings)
{
    for (int a = 1; a < argc; a += 2)
    {
        const std::string option = argv[a];
        if (option == "--without-collisions")
        {
            settings->collisions = false;
            --a;
            continue;
        }
        const char* value = a + 1 < argc ? argv[a + 1] : nullptr;
        if (!value)
        {
            settings->badThreads = option == "--threads";
            return false;
        }
        if (option == "--settle")
        {
            if (!Soak::ParseCount(value, &settings->settleSteps))
                return false;
        }
        else if (option == "--steps")
        {
            if (!Soak::ParseCount(value, &settings->timedSteps) || settings->timedSteps == 0)
                return false;
        }
        else if (option == "--run-dir")
            settings->runDirectory = std::filesystem::absolute(value).string();
        else if (option == "--cache-dir")
            settings->cacheDirectory = std::filesystem::absolute(value).string();
        else if (option == "--threads")
        {
            if (!Physics::ParseThreadCount(value, &settings->threads))
            {
                settings->badThreads = true;
                return false;
            }
        }
        else
            return false;
    }
    return true;
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread
{
    double mean, median, ninetieth, slowest;
};

// Sorts `times`.
Spread SpreadOf(std::vector<double>& times)
{
    double total = 0.0;
    for (double t : times)
        total += t;
    std::sort(times.begin(), times.end());
    const auto at = [&times](double q) { return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))]; };
    return {total / static_cast<double>(times.size()), at(0.5), at(0.9), times.back()};
}

void PrintSpread(const char* name, const Spread& s)
{
    std::printf("SCENE BENCH:   %-14s %8.3f %8.3f %8.3f %8.3f\n", name, s.mean, s.median, s.ninetieth, s.slowest);
}

// Where the creatures are: the lowest and highest body centre, and the largest distance a body's
// centre moved in the last step (single terminals pressed against an obstacle move every step,
// so they say nothing about it).
void PrintPile(const std::vector<Physics::Body*>& bodies, const Soak::Box& room)
{
    double lowestCentre = 0.0, highestCentre = 0.0, fastest = 0.0;
    for (size_t b = 0; b < bodies.size(); ++b)
    {
        Physics::Vector3 sum(0, 0, 0), motion(0, 0, 0);
        for (const Physics::Terminal& t : bodies[b]->terminals)
        {
            sum = sum + t.Position();
            motion = motion + (t.Position() - t.PreviousPosition());
        }
        const double count = static_cast<double>(bodies[b]->terminals.size());
        const double centre = sum.y / count;
        const Physics::Vector3 m = motion * (1.0 / count);
        fastest = std::max(fastest, std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z));
        lowestCentre = b == 0 ? centre : std::min(lowestCentre, centre);
        highestCentre = b == 0 ? centre : std::max(highestCentre, centre);
    }
    std::printf("SCENE BENCH: body centres from y = %.1f to %.1f above the room's floor at y = %.1f; "
                "the fastest centre moved %.3f in the last step\n",
                lowestCentre, highestCentre, room.min.y, fastest);
}
} // namespace

int Run(const Settings& settings);

int main(int argc, char** argv)
{
    Settings settings;
    if (!ParseArguments(argc, argv, &settings))
    {
        if (settings.badThreads)
            std::fprintf(stderr, "scene_bench: --threads takes a whole number of threads, 1 or more\n");
        else
            std::fprintf(stderr, "usage: scene_bench [--settle N] [--steps M] [--run-dir DIR] [--cache-dir DIR] "
                                 "[--without-collisions] [--threads N]\n");
        return 2;
    }
    Physics::ThreadLimit limit(settings.threads);
    return limit.Run([&settings] { return Run(settings); });
}

int Run(const Settings& settings)
{
    std::error_code error;
    std::filesystem::create_directories(settings.cacheDirectory, error);
    std::filesystem::current_path(settings.cacheDirectory, error);
    if (error)
    {
        std::fprintf(stderr, "SCENE BENCH: cannot work in %s\n", settings.cacheDirectory.c_str());
        return 1;
    }
    long caches = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().string().size() > 10 && entry.path().string().rfind("_cache.mbc") ==
                                                     entry.path().string().size() - 10)
            ++caches;

    try
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point loadStart = Clock::now();
        Soak::SoakScene scene(settings.runDirectory, SCENE_BENCH_IMAGE_CODEC);
        scene.Load("ghoulfall.pscene");
        if (settings.collisions)
            scene.SetDemoBodySwitches();
        const std::vector<Physics::Body*>& bodies = scene.Bodies();
        long terminals = 0;
        for (const Physics::Body* body : bodies)
            terminals += static_cast<long>(body->terminals.size());
        Soak::Box room;
        if (!scene.RoomBox(&room))
            room.min = room.max = Physics::Vector3(0, 0, 0);
        std::printf("SCENE BENCH: terminal collisions %s; the step on %d threads\n",
                    settings.collisions ? "on, as in the demo" : "off", settings.threads);
        std::printf("SCENE BENCH: %zu bodies, %ld terminals, loaded in %.1f s with %ld blueprint caches "
                    "found in %s\n",
                    bodies.size(), terminals, Milliseconds(Clock::now() - loadStart) / 1000.0, caches,
                    settings.cacheDirectory.c_str());

        // The demo's own loop turn (world step and mesh-body updates) until the creatures have
        // gone round the board, through the pegs and the blades and back to the top; the cost of
        // the world step as they go, a thousand steps at a time.
        const long chunk = 1000;
        Clock::time_point chunkStart = Clock::now();
        for (long step = 1; step <= settings.settleSteps; ++step)
        {
            scene.Step();
            if (step % chunk == 0 || step == settings.settleSteps)
            {
                const long steps = step % chunk == 0 ? chunk : step % chunk;
                std::printf("SCENE BENCH: settling, steps %ld to %ld: %.3f ms per step\n", step - steps + 1,
                            step, Milliseconds(Clock::now() - chunkStart) / static_cast<double>(steps));
                std::fflush(stdout);
                chunkStart = Clock::now();
            }
        }
        PrintPile(bodies, room);

        // Each step timed on its own, so that a slow step shows in the spread: by the wall clock,
        // which is what a frame waits for, and by the processor time of this thread, which does
        // not count the time other processes of a busy machine took the processor away.
        const size_t n = static_cast<size_t>(settings.timedSteps);
        std::vector<double> wall(n), cpu(n);
        for (size_t i = 0; i < n; ++i)
        {
            const std::int64_t cpuStart = Platform::ThreadCpuNanoseconds();
            const std::int64_t wallStart = Platform::MonotonicNanoseconds();
            scene.StepWorld();
            wall[i] = static_cast<double>(Platform::MonotonicNanoseconds() - wallStart) / 1e6;
            cpu[i] = static_cast<double>(Platform::ThreadCpuNanoseconds() - cpuStart) / 1e6;
        }
        const Spread wallSpread = SpreadOf(wall);
        const Spread cpuSpread = SpreadOf(cpu);
        std::printf("SCENE BENCH: physics per frame with the creatures in the board, %ld steps after %ld, "
                    "in ms:\n", settings.timedSteps, settings.settleSteps);
        std::printf("SCENE BENCH:   %-14s %8s %8s %8s %8s\n", "", "mean", "median", "90 %", "slowest");
        PrintSpread("processor time", cpuSpread);
        PrintSpread("wall clock", wallSpread);
        PrintPile(bodies, room);
        std::printf("SCENE BENCH: target: under %.1f ms of processor time per frame: %s\n", kTargetMilliseconds,
                    cpuSpread.mean < kTargetMilliseconds ? "met" : "NOT met");
        if (settings.threads > 1)
        {
            // Turns of 20 steps on one thread and 20 on all of them, by the wall clock.
            tbb::task_arena one(1), all(settings.threads);
            double single = 0.0, several = 0.0;
            const long turns = std::max(1L, settings.timedSteps / 40);
            for (long turn = 0; turn < turns; ++turn)
            {
                const std::int64_t t0 = Platform::MonotonicNanoseconds();
                one.execute([&scene] {
                    for (int s = 0; s < 20; ++s)
                        scene.StepWorld();
                });
                const std::int64_t t1 = Platform::MonotonicNanoseconds();
                all.execute([&scene] {
                    for (int s = 0; s < 20; ++s)
                        scene.StepWorld();
                });
                single += static_cast<double>(t1 - t0);
                several += static_cast<double>(Platform::MonotonicNanoseconds() - t1);
            }
            const double steps = 20.0 * static_cast<double>(turns);
            std::printf("SCENE BENCH: side by side, %ld steps each, wall clock per frame: 1 thread %.3f ms, "
                        "%d threads %.3f ms, ratio %.2f\n",
                        static_cast<long>(steps), single / steps / 1e6, settings.threads, several / steps / 1e6,
                        several / single);
        }
    }
    catch (const std::exception& e)
    {
        std::printf("SCENE BENCH: loading failed: %s\n", e.what());
        return 1;
    }
    // The simulation is never torn down, as in the demo: the process just ends.
    std::fflush(stdout);
    std::_Exit(0);
}
