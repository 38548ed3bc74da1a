// Soak: loads the demo's shipped scene without a window, steps it for a long time and checks
// that every terminal stays finite and inside the room, that memory stays flat, and that a
// second run from scratch ends with bit-identical positions.
//
//   Soak [--steps N] [--runs R] [--resident-step S] [--report-every K] [--run-dir DIR]
//        [--scene FILE] [--threads N]
//
// Each run is a process of its own, started from nothing, as a second start of the demo would
// be. All runs share one fresh working directory: the first generates the blueprints and writes
// their caches, later ones build their bodies from those caches, as the demo does on its
// second start.

#include "SoakRun.h"
#include "ThreadCount.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
void Usage()
{
    std::fprintf(stderr,
                 "usage: Soak [--steps N] [--runs R] [--resident-step S] [--report-every K]\n"
                 "            [--run-dir DIR] [--scene FILE] [--threads N]\n");
}

// Runs the scene in a child process and reads its result back through a pipe; false when the
// child died or said nothing.
bool RunInChild(const Soak::RunSettings& settings, int threads, Soak::RunResult* result)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        close(fds[0]);
        int code = 1;
        // The pool starts in the child: a process forked with running workers would lose them.
        Physics::ThreadLimit limit(threads);
        try
        {
            const Soak::RunResult r = limit.Run([&settings] { return Soak::RunScene(settings); });
            if (write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r))
                code = 0;
        }
        catch (const std::exception& e)
        {
            std::printf("SOAK: loading failed: %s\n", e.what());
        }
        std::fflush(stdout);
        // The simulation is never torn down, as in the demo: the process just ends.
        _exit(code);
    }
    close(fds[1]);
    ssize_t got = 0;
    char* into = reinterpret_cast<char*>(result);
    while (got < static_cast<ssize_t>(sizeof *result))
    {
        const ssize_t n = read(fds[0], into + got, sizeof *result - got);
        if (n <= 0)
            break;
        got += n;
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        std::printf("SOAK: the run was killed by signal %d\n", WTERMSIG(status));
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        std::printf("SOAK: the run exited with code %d\n", WEXITSTATUS(status));
    return got == static_cast<ssize_t>(sizeof *result) && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    Soak::RunSettings settings;
    settings.runDirectory = SOAK_RUN_DIR;
    settings.imageCodecPlugin = SOAK_IMAGE_CODEC;
    long runs = 2;
    int threads = Physics::HardwareThreads();
    for (int a = 1; a < argc; ++a)
    {
        const std::string option = argv[a];
        const char* value = a + 1 < argc ? argv[a + 1] : nullptr;
        bool ok = value != nullptr;
        if (ok && option == "--steps")
            ok = Soak::ParseCount(value, &settings.steps);
        else if (ok && option == "--runs")
            ok = Soak::ParseCount(value, &runs) && runs >= 1;
        else if (ok && option == "--resident-step")
            ok = Soak::ParseCount(value, &settings.residentStep);
        else if (ok && option == "--report-every")
            ok = Soak::ParseCount(value, &settings.reportEvery);
        else if (ok && option == "--run-dir")
            settings.runDirectory = std::filesystem::absolute(value).string();
        else if (ok && option == "--scene")
            settings.sceneFile = value;
        else if (option == "--threads")
        {
            if (!value || !Physics::ParseThreadCount(value, &threads))
            {
                std::fprintf(stderr, "Soak: --threads takes a whole number of threads, 1 or more\n");
                return 2;
            }
        }
        else
            ok = false;
        if (!ok)
        {
            Usage();
            return 2;
        }
        ++a;
    }

    char pattern[] = "/tmp/ghoulfall_soak_XXXXXX";
    const char* scratch = mkdtemp(pattern);
    if (!scratch || chdir(scratch) != 0)
    {
        std::fprintf(stderr, "SOAK: cannot make a working directory under /tmp\n");
        return 1;
    }
    std::printf("SOAK: scene \"%s\" from %s, %ld steps, %ld runs, %d threads, blueprint caches in %s\n",
                settings.sceneFile.c_str(), settings.runDirectory.c_str(), settings.steps, runs,
                threads, scratch);

    bool passed = true;
    std::vector<uint64_t> hashes;
    for (long run = 1; run <= runs; ++run)
    {
        Soak::RunResult r;
        if (!RunInChild(settings, threads, &r))
        {
            std::printf("SOAK: run %ld ended without a result\n", run);
            passed = false;
            break;
        }
        const bool runPassed = Soak::Passed(r);
        passed = passed && runPassed;
        hashes.push_back(r.hash);
        std::printf("SOAK: run %ld: %ld steps in %.1f s (%.3f ms per step), %ld recycles, "
                    "resident %ld kB at step %ld and %ld kB at the end, hash %016" PRIx64 ": %s\n",
                    run, r.stepsDone, r.seconds,
                    r.stepsDone ? 1000.0 * r.seconds / static_cast<double>(r.stepsDone) : 0.0,
                    r.recycles, r.residentAtStep, settings.residentStep, r.residentAtEnd, r.hash,
                    runPassed ? "passed" : "FAILED");
    }
    for (size_t n = 1; n < hashes.size(); ++n)
        if (hashes[n] != hashes[0])
        {
            std::printf("SOAK: run %zu ends with other positions than run 1\n", n + 1);
            passed = false;
        }

    if (chdir("/") == 0)
        std::filesystem::remove_all(scratch);
    std::printf("SOAK: %s\n", passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
