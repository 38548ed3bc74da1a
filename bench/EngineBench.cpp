// Cost of one world step per terminal, for the link-summation solve and for a solver that
// enumerates every region's members, on full cube lattices of three sizes and on a lattice from
// a model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "BenchLattices.h"
#include "BenchTiming.h"
#include "Body.h"
#include "EnumeratedRegions.h"
#include "World.h"

namespace {

// The 20-cube and the model are the reference cases; the 10- and 40-cubes (1,000 and 64,000
// terminals) show how the cost per terminal changes once a body no longer fits the caches.
enum Lattice { kCube = 0, kModel = 1, kSmallCube = 2, kLargeCube = 3 };

int CubeSize(int lattice) { return lattice == kSmallCube ? 10 : lattice == kLargeCube ? 40 : 20; }

std::unique_ptr<Physics::Body> MakeLattice(int lattice, const Bench::LatticeOptions& options) {
    if (lattice != kModel) return Bench::MakeCube(CubeSize(lattice), options);
    // The armadillo at 120 units tall with a spacing of 4: a few thousand terminals with a
    // realistic share of surface cells and thin limbs.
    return Bench::MakeFromModel(std::string(GHOULFALL_MODEL_DIR) + "/armadillo.off", 120.0, 4.0, options);
}

std::string LatticeName(int lattice) {
    return lattice == kModel ? "armadillo" : "cube" + std::to_string(CubeSize(lattice));
}

using Bench::RunTimed;

// Args: lattice, least squares (0/1), neighborhoodWidth, fracture and collisions (0/1).
void WorldStep(benchmark::State& state) {
    Bench::LatticeOptions options;
    options.fullShapeMatching = state.range(1) != 0;
    options.neighborhoodWidth = static_cast<int>(state.range(2));
    options.fractureAndCollisions = state.range(3) != 0;
    auto body = MakeLattice(static_cast<int>(state.range(0)), options);
    if (!body) {
        state.SkipWithError("model lattice unavailable");
        return;
    }
    Bench::Jiggle(*body, 0.5);
    Physics::World world;
    world.AddBody(body.get());
    world.Update();
    state.SetLabel(LatticeName(static_cast<int>(state.range(0))) +
                   (options.fullShapeMatching ? " least-squares" : " averaged") +
                   (options.fractureAndCollisions ? " +fracture+collisions" : ""));
    RunTimed(state, body->terminals.size(), [&] { world.Update(); });
}

// Args: lattice, least squares (0/1), neighborhoodWidth. The same step as the world's with
// the enumerated solver in place of Body::ShapeMatch.
void EnumeratedStep(benchmark::State& state) {
    Bench::LatticeOptions options;
    options.fullShapeMatching = state.range(1) != 0;
    options.neighborhoodWidth = static_cast<int>(state.range(2));
    auto body = MakeLattice(static_cast<int>(state.range(0)), options);
    auto check = MakeLattice(static_cast<int>(state.range(0)), options);
    if (!body || !check) {
        state.SkipWithError("model lattice unavailable");
        return;
    }
    Bench::Jiggle(*body, 0.5);
    Bench::Jiggle(*check, 0.5);
    Bench::EnumeratedRegions reference(*body);
    // Both solvers must agree, or the comparison means nothing.
    reference.Solve(*body);
    check->ShapeMatch();
    double worst = 0.0;
    for (size_t a = 0; a < body->terminals.size(); ++a)
        worst = std::max(worst, (body->terminals[a].position - check->terminals[a].position).Length());
    if (!(worst < 1e-6)) {
        state.SkipWithError("enumerated solve disagrees with the link-summation solve");
        return;
    }
    state.SetLabel(LatticeName(static_cast<int>(state.range(0))) +
                   (options.fullShapeMatching ? " least-squares" : " averaged") + " enumerated");
    RunTimed(state, body->terminals.size(), [&] {
        body->Predict();
        body->ApplyDisplacements();
        body->ApplyDisplacements();
        reference.Solve(*body);
    });
    state.counters["members_per_region"] =
        static_cast<double>(reference.MemberCount()) / static_cast<double>(body->terminals.size());
}

void WorldStepArgs(benchmark::internal::Benchmark* b) {
    for (int lattice : {kCube, kModel})
        for (int full : {0, 1})
            for (int features : {0, 1})
                for (int w : {1, 2, 4, 8}) b->Args({lattice, full, w, features});
    // Size alone: the plain step on the smaller and the larger cube.
    for (int lattice : {kSmallCube, kLargeCube})
        for (int full : {0, 1})
            for (int w : {1, 2, 4, 8}) b->Args({lattice, full, w, 0});
}

void EnumeratedArgs(benchmark::internal::Benchmark* b) {
    for (int lattice : {kCube, kModel})
        for (int full : {0, 1})
            for (int w : {1, 2, 4, 8}) b->Args({lattice, full, w});
}

}  // namespace

BENCHMARK(WorldStep)->Apply(WorldStepArgs)->ArgNames({"lattice", "lsq", "w", "frac_coll"})
    ->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(0.3);
BENCHMARK(EnumeratedStep)->Apply(EnumeratedArgs)->ArgNames({"lattice", "lsq", "w"})
    ->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(0.3);

BENCHMARK_MAIN();
