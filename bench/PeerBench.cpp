// Peer benchmark: the same cantilever lattice stepped by this engine (averaged mode, w = 1, 2,
// 4) and by Bullet's btSoftBody (face links or links to all 26 neighbours, 1 or 4 position
// iterations), interleaved in one process. Prints the rest sag of every configuration, the
// medians of nanoseconds per node per step for lattices of 1k, 8k and 64k nodes and the ratios
// to this engine at w = 2, as Markdown; with --data FILE also the figures for bench/peer_plot.gp.
//
// Usage: peer_bench [--rounds N] [--sizes 10,20,40] [--min-ms M] [--data FILE] [--damping D] [--no-sag]
// --damping times the damped scene of the sag measurement instead of the undamped one.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "PeerCantilever.h"
#include "ThreadCount.h"

#ifndef GHOULFALL_SANITIZE
// Every allocation of the process is counted, so the report can show that this engine's steps
// allocate nothing (the address checker brings its own operator new, so not in that build).
namespace {
std::atomic<long long> gAllocations{0};
}
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
static long long Allocations() { return gAllocations.load(); }
#else
static long long Allocations() { return -1; }
#endif

namespace {

using Bench::BulletLinks;
using Bench::Cantilever;
using Bench::CantileverSettings;

// Process CPU time: the machine is shared, and wall time would count other processes' turns.
double CpuNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

struct Config {
    std::string name;   // column heading
    std::string key;    // column name in the data file
    bool engine;
    int width;          // this engine: neighborhoodWidth
    BulletLinks links;  // Bullet: links, iterations, link stiffness
    int iterations;
    double stiffness;
};

std::unique_ptr<Cantilever> Make(const Config& c, const CantileverSettings& settings) {
    if (c.engine) return Bench::MakeEngineCantilever(settings, c.width);
    return Bench::MakeBulletCantilever(settings, c.links, c.iterations, c.stiffness);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The sag scene: damped so that it comes to rest; the rest sag does not depend on the damping.
CantileverSettings SagSettings() {
    CantileverSettings s;
    s.size = 20;
    s.damping = 0.05;
    return s;
}
constexpr int kSettleSteps = 1200;
constexpr int kWindowSteps = 200;

double Sag(const Config& c) {
    auto cantilever = Make(c, SagSettings());
    return Bench::MeasureSag(*cantilever, kSettleSteps, kWindowSteps);
}

std::vector<int> ParseSizes(const char* text) {
    std::vector<int> sizes;
    for (const char* p = text; *p;) {
        sizes.push_back(std::atoi(p));
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    double minMs = 100.0;
    std::vector<int> sizes = {10, 20, 40};
    const char* dataPath = nullptr;
    double timedDamping = 0.0;
    bool sag = true;
    // Per core: the peer's soft body steps on one thread, so the engine does too unless asked.
    int threads = 1;
    for (int a = 1; a < argc; ++a) {
        const bool more = a + 1 < argc;
        if (!std::strcmp(argv[a], "--threads")) {
            if (!more || !Physics::ParseThreadCount(argv[++a], &threads)) {
                std::fprintf(stderr, "peer_bench: --threads takes a whole number of threads, 1 or more\n");
                return 2;
            }
        } else if (!std::strcmp(argv[a], "--rounds") && more)
            rounds = std::max(1, std::atoi(argv[++a]));
        else if (!std::strcmp(argv[a], "--min-ms") && more)
            minMs = std::atof(argv[++a]);
        else if (!std::strcmp(argv[a], "--sizes") && more)
            sizes = ParseSizes(argv[++a]);
        else if (!std::strcmp(argv[a], "--data") && more)
            dataPath = argv[++a];
        else if (!std::strcmp(argv[a], "--damping") && more)
            timedDamping = std::atof(argv[++a]);
        else if (!std::strcmp(argv[a], "--no-sag"))
            sag = false;
        else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--sizes 10,20,40] [--min-ms M] [--data FILE] [--damping D] [--no-sag] [--threads N]\n", argv[0]);
            return 2;
        }
    }

    // Limits the pool for the whole run (the steps below run on it without entering an arena).
    Physics::ThreadLimit limit(threads);

    // Engine and Bullet columns alternate in the order they are timed within a round.
    std::vector<Config> configs = {
        {"engine w = 1", "engine_w1", true, 1, BulletLinks::kFace, 0, 0},
        {"Bullet face, 1 it", "bullet_face_1", false, 0, BulletLinks::kFace, 1, 1.0},
        {"engine w = 2", "engine_w2", true, 2, BulletLinks::kFace, 0, 0},
        {"Bullet face, 4 it", "bullet_face_4", false, 0, BulletLinks::kFace, 4, 1.0},
        {"engine w = 4", "engine_w4", true, 4, BulletLinks::kFace, 0, 0},
        {"Bullet 26, 1 it", "bullet_26_1", false, 0, BulletLinks::kAll26, 1, 1.0},
        {"Bullet 26, 4 it", "bullet_26_4", false, 0, BulletLinks::kAll26, 4, 1.0},
    };
    const size_t engineW2 = 2;

    // ---- Rest sag of the 20 x 20 x 20 cantilever.
    if (sag) {
    const CantileverSettings sagSettings = SagSettings();
    const double length = (sagSettings.size - 1) * sagSettings.spacing;
    std::printf("Rest sag of the free end, %d x %d x %d lattice, spacing %g, pinned at x = 0, gravity %g per "
                "step (Bullet: step %.4f s, %g per s^2), damping %g, mean over steps %d to %d:\n\n",
                sagSettings.size, sagSettings.size, sagSettings.size, sagSettings.spacing,
                sagSettings.gravityPerStep, sagSettings.timeStep,
                sagSettings.gravityPerStep / (sagSettings.timeStep * sagSettings.timeStep), sagSettings.damping,
                kSettleSteps + 1, kSettleSteps + kWindowSteps);
    std::vector<double> sags;
    for (const Config& c : configs) {
        sags.push_back(Sag(c));
        std::fflush(stdout);
    }
    std::printf("| configuration | sag | sag / length |\n|---|---:|---:|\n");
    for (size_t c = 0; c < configs.size(); ++c)
        std::printf("| %s | %.1f | %.3f |\n", configs[c].name.c_str(), sags[c], sags[c] / length);
    size_t closest = 0;
    double best = INFINITY;
    for (size_t c = 0; c < configs.size(); ++c)
        if (!configs[c].engine && std::fabs(sags[c] - sags[engineW2]) < best) {
            best = std::fabs(sags[c] - sags[engineW2]);
            closest = c;
        }
    std::printf("\nBullet setting whose sag is closest to this engine's at w = 2 (%.1f): %s (%.1f)\n\n",
                sags[engineW2], configs[closest].name.c_str(), sags[closest]);
    std::fflush(stdout);
    }

    // ---- Time per node per step, interleaved, for every lattice size.
    CantileverSettings timed;  // undamped, as both libraries step by default, unless asked
    timed.damping = timedDamping;
    std::vector<std::vector<double>> medians(sizes.size(), std::vector<double>(configs.size()));
    std::vector<size_t> nodes(sizes.size());
    long long engineAllocations = 0, engineSteps = 0;
    for (size_t s = 0; s < sizes.size(); ++s) {
        timed.size = sizes[s];
        std::vector<std::unique_ptr<Cantilever>> cantilevers;
        std::vector<int> steps;
        for (const Config& c : configs) {
            cantilevers.push_back(Make(c, timed));
            // Warm up, and size the batch so one batch takes about minMs.
            const double t0 = CpuNanoseconds();
            for (int w = 0; w < 5; ++w) cantilevers.back()->Step();
            const double perStep = (CpuNanoseconds() - t0) / 5;
            steps.push_back(std::max(3, static_cast<int>(minMs * 1e6 / perStep)));
        }
        nodes[s] = cantilevers[0]->Nodes();
        std::vector<std::vector<double>> samples(configs.size());
        for (int r = 0; r < rounds; ++r)
            for (size_t c = 0; c < configs.size(); ++c) {
                Cantilever& cantilever = *cantilevers[c];
                const long long allocations = Allocations();
                const double t0 = CpuNanoseconds();
                for (int n = 0; n < steps[c]; ++n) cantilever.Step();
                const double ns = CpuNanoseconds() - t0;
                if (configs[c].engine) {
                    engineAllocations += Allocations() - allocations;
                    engineSteps += steps[c];
                }
                samples[c].push_back(ns / (static_cast<double>(steps[c]) * cantilever.Nodes()));
            }
        for (size_t c = 0; c < configs.size(); ++c) {
            medians[s][c] = Median(samples[c]);
            if (!cantilevers[c]->Finite())
                std::printf("warning: %s on %zu nodes blew up\n", configs[c].name.c_str(), nodes[s]);
        }
    }

    std::printf("Nanoseconds of CPU time per node per step, median of %d interleaved rounds (damping %g):\n\n", rounds,
                timedDamping);
    std::printf("| nodes |");
    for (const Config& c : configs) std::printf(" %s |", c.name.c_str());
    std::printf("\n|---:|");
    for (size_t c = 0; c < configs.size(); ++c) std::printf("---:|");
    std::printf("\n");
    for (size_t s = 0; s < sizes.size(); ++s) {
        std::printf("| %zu |", nodes[s]);
        for (size_t c = 0; c < configs.size(); ++c) std::printf(" %.0f |", medians[s][c]);
        std::printf("\n");
    }
    std::printf("\nBullet / this engine at w = 2 (time per node per step):\n\n| nodes |");
    for (const Config& c : configs)
        if (!c.engine) std::printf(" %s |", c.name.c_str());
    std::printf("\n|---:|");
    for (const Config& c : configs)
        if (!c.engine) std::printf("---:|");
    std::printf("\n");
    for (size_t s = 0; s < sizes.size(); ++s) {
        std::printf("| %zu |", nodes[s]);
        for (size_t c = 0; c < configs.size(); ++c)
            if (!configs[c].engine) std::printf(" %.2f |", medians[s][c] / medians[s][engineW2]);
        std::printf("\n");
    }
    // Bullet allocates through its own aligned allocator on malloc, which this count misses.
    if (Allocations() >= 0)
        std::printf("\nAllocations (operator new) per step of this engine while timed: %.2f\n",
                    engineSteps ? static_cast<double>(engineAllocations) / engineSteps : 0.0);
    if (dataPath) {
        FILE* out = std::fopen(dataPath, "w");
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", dataPath);
            return 1;
        }
        // Block 0: one row per lattice size. Block 1: the engine against w on the 8k lattice (or
        // the first size), Bullet's settings repeated on every row.
        std::fprintf(out, "# nodes");
        for (const Config& c : configs) std::fprintf(out, " %s", c.key.c_str());
        std::fprintf(out, "\n");
        for (size_t s = 0; s < sizes.size(); ++s) {
            std::fprintf(out, "%zu", nodes[s]);
            for (size_t c = 0; c < configs.size(); ++c) std::fprintf(out, " %.1f", medians[s][c]);
            std::fprintf(out, "\n");
        }
        size_t row = 0;
        for (size_t s = 0; s < sizes.size(); ++s)
            if (sizes[s] == 20) row = s;
        std::fprintf(out, "\n\n# w engine");
        for (const Config& c : configs)
            if (!c.engine) std::fprintf(out, " %s", c.key.c_str());
        std::fprintf(out, "  (%zu nodes)\n", nodes[row]);
        for (size_t c = 0; c < configs.size(); ++c) {
            if (!configs[c].engine) continue;
            std::fprintf(out, "%d %.1f", configs[c].width, medians[row][c]);
            for (size_t b = 0; b < configs.size(); ++b)
                if (!configs[b].engine) std::fprintf(out, " %.1f", medians[row][b]);
            std::fprintf(out, "\n");
        }
        std::fclose(out);
    }
    return 0;
}
