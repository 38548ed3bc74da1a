// Cost of one step of the testbed's engine variant per terminal, for the hierarchical sums
// through bars, plates and regions and for a solver that enumerates every region's cube, on
// the full cube lattice and on the cow the testbed drops.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchLattices.h"
#include "BenchTiming.h"
#include "TestbedEnumeratedRegions.h"
#include "testbed/engine/Body.h"
#include "testbed/engine/BodyMemory.h"
#include "testbed/engine/World.h"

namespace {

enum Lattice { kCube = 0, kCow = 1 };

std::unique_ptr<Testbed::Body> MakeLattice(int lattice, int filterWidth) {
    if (lattice == kCube) return Bench::MakeTestbedCube(filterWidth);
    // The testbed's cow ("cow_old.mb"): 60 long with terminals of size 6, a few hundred
    // terminals, most of them on the surface.
    return Bench::MakeTestbedFromModel(std::string(GHOULFALL_MODEL_DIR) + "/cow.off", 60.0, 6.0,
                                       filterWidth);
}

const char* LatticeName(int lattice) { return lattice == kCube ? "cube20" : "cow"; }

// Args: lattice, filterWidth.
void TestbedStep(benchmark::State& state) {
    const int lattice = static_cast<int>(state.range(0));
    auto body = MakeLattice(lattice, static_cast<int>(state.range(1)));
    if (!body) {
        state.SkipWithError("model lattice unavailable");
        return;
    }
    Bench::Jiggle(*body, 0.5);
    Testbed::World world;
    world.bodies.push_back(body.get());
    world.Update();
    state.SetLabel(std::string(LatticeName(lattice)) + " hierarchical");
    Bench::RunTimed(state, body->terminals.size(), [&] { world.Update(); });
}

// Args: lattice, filterWidth. The same step with the enumerating solver in place of
// Body::ShapeMatch.
void TestbedEnumeratedStep(benchmark::State& state) {
    const int lattice = static_cast<int>(state.range(0));
    auto body = MakeLattice(lattice, static_cast<int>(state.range(1)));
    auto check = MakeLattice(lattice, static_cast<int>(state.range(1)));
    if (!body || !check) {
        state.SkipWithError("model lattice unavailable");
        return;
    }
    Bench::Jiggle(*body, 0.5);
    Bench::Jiggle(*check, 0.5);
    Bench::TestbedEnumeratedRegions reference(*body);
    // Both solvers must agree, or the comparison means nothing.
    reference.Solve(*body);
    check->ShapeMatch();
    double worst = 0.0;
    for (size_t a = 0; a < body->terminals.size(); ++a)
        worst = std::max(worst, (body->terminals[a].position - check->terminals[a].position).Length());
    if (!(worst < 1e-9)) {
        state.SkipWithError("enumerated solve disagrees with the hierarchical solve");
        return;
    }
    state.SetLabel(std::string(LatticeName(lattice)) + " enumerated");
    Bench::RunTimed(state, body->terminals.size(), [&] {
        body->Predict();
        body->ApplyDisplacements();
        reference.Solve(*body);
    });
    state.counters["members_per_region"] =
        static_cast<double>(reference.MemberCount()) / static_cast<double>(body->terminals.size());
}

void TestbedArgs(benchmark::internal::Benchmark* b) {
    for (int lattice : {kCube, kCow})
        for (int w : {1, 2, 3, 4}) b->Args({lattice, w});
}

// Args: lattice, filterWidth, bodies. Bytes per terminal of one of `bodies` bodies built from
// the same lattice (see docs/memory.md).
void TestbedBodyBytes(benchmark::State& state) {
    const int lattice = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Testbed::Body>> bodies;
    for (int64_t n = 0; n < state.range(2); ++n) bodies.push_back(MakeLattice(lattice, static_cast<int>(state.range(1))));
    if (!bodies.front()) {
        state.SkipWithError("model lattice unavailable");
        return;
    }
    const Testbed::BodyMemory m = Testbed::MemoryOf(*bodies.front());
    for (auto _ : state) benchmark::DoNotOptimize(m.Total());
    const double n = static_cast<double>(m.terminals);
    state.SetLabel(LatticeName(lattice));
    state.counters["terminals"] = n;
    state.counters["bytes_per_terminal"] = m.PerTerminal();
    state.counters["records"] = m.records / n;
    state.counters["grids"] = m.grids / n;
    state.counters["shape"] = m.shape / n;
    state.counters["sharers"] = static_cast<double>(m.sharers);
}

}  // namespace

BENCHMARK(TestbedBodyBytes)
    ->ArgsProduct({{kCube, kCow}, {1, 2, 4}, {1, 25}})
    ->ArgNames({"lattice", "w", "bodies"})
    ->Iterations(1);
BENCHMARK(TestbedStep)
    ->Apply(TestbedArgs)
    ->ArgNames({"lattice", "w"})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->MinTime(0.3);
BENCHMARK(TestbedEnumeratedStep)
    ->Apply(TestbedArgs)
    ->ArgNames({"lattice", "w"})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->MinTime(0.3);
