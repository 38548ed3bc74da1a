// Cost of one world step per terminal, for the link-summation solve and for a solver that
// enumerates every region's members, on full cube lattices of three sizes and on a lattice from
// a model; the phases of a step for six creatures resting in a pile; a crowd of cows piled in a
// box; and the time of a step on two threads against one, side by side.
//
//   engine_bench [--threads N] [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BenchLattices.h"
#include "BenchTiming.h"
#include "Body.h"
#include "BodyMemory.h"
#include "EnumeratedRegions.h"
#include "EnvironmentForce.h"
#include "World.h"

#include <tbb/task_arena.h>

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
        worst = std::max(worst, (body->terminals[a].Position() - check->terminals[a].Position()).Length());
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

// Gravity and a box with a floor at y = 0, walls at x = +-kPileHalfWidth and z = +-kPileHalfDepth:
// a terminal outside is put back on the wall and loses its motion across it; on the floor it
// also loses its motion along it, so the pile comes to rest.
constexpr double kPileHalfWidth = 80.0, kPileHalfDepth = 60.0;

class PileBox : public Physics::EnvironmentForce {
public:
    PileBox(double halfWidth = kPileHalfWidth, double halfDepth = kPileHalfDepth)
        : halfWidth_(halfWidth), halfDepth_(halfDepth) {}
    bool AppliesConcurrently() const override { return true; }
    void Apply(Physics::Body* body) override {
        for (Physics::Terminal& t : body->terminals) {
            t.Displacement().y -= 0.06;
            Physics::Vector3& p = t.Position();
            Physics::Vector3& q = t.PreviousPosition();
            if (p.y < 0.0) {
                p.y = q.y = 0.0;
                q.x = p.x;
                q.z = p.z;
            }
            const double limits[3] = {halfWidth_, 0.0, halfDepth_};
            for (int axis : {0, 2}) {
                if (p[axis] > limits[axis]) p[axis] = q[axis] = limits[axis];
                if (p[axis] < -limits[axis]) p[axis] = q[axis] = -limits[axis];
            }
        }
    }

private:
    double halfWidth_, halfDepth_;
};

// The demo's six creatures at their shipped sizes and lattice spacings (the ghoul, two cows, two
// bears and the bunny, 4,300 terminals or so), dropped one above the other into a box about
// twice a creature wide and left to come to rest in a pile, collisions and fracture on (with
// limits wide enough that nothing breaks). Built once per process: the benchmarks share it.
struct Pile {
    std::vector<std::unique_ptr<Physics::Body>> bodies;
    PileBox box;
    Physics::World world;
    size_t terminals = 0;
};

Pile* SettledPile() {
    static Pile* pile = [] {
        auto* p = new Pile;
        const std::string dir = GHOULFALL_MODEL_DIR;
        struct Creature {
            const char* model;
            double size;
            bool longestSide;
            double spacing;
            int neighborhoodWidth;
        };
        const Creature creatures[] = {{"armadillo.off", 120, false, 5.5, 2}, {"cow.off", 130, true, 6, 3},
                                      {"teddy.off", 110, false, 7, 2},       {"bunny.off", 100, false, 10, 2},
                                      {"cow.off", 130, true, 6, 3},          {"teddy.off", 110, false, 7, 2}};
        double height = 10.0;
        int n = 0;
        for (const Creature& c : creatures) {
            Bench::LatticeOptions options;
            options.neighborhoodWidth = c.neighborhoodWidth;
            options.fractureAndCollisions = true;
            auto body = c.longestSide ? Bench::MakeFromModelByLongestSide(dir + "/" + c.model, c.size, c.spacing, options)
                                      : Bench::MakeFromModel(dir + "/" + c.model, c.size, c.spacing, options);
            if (!body) return static_cast<Pile*>(nullptr);
            // Centred on the box, alternately a little left and right, one above the other.
            Physics::Vector3 lo = body->terminals[0].Position(), hi = lo;
            for (const Physics::Terminal& t : body->terminals)
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], t.Position()[a]);
                    hi[a] = std::max(hi[a], t.Position()[a]);
                }
            const Physics::Vector3 shift((n % 2 ? 15.0 : -15.0) - 0.5 * (lo.x + hi.x), height - lo.y,
                                         -0.5 * (lo.z + hi.z));
            for (Physics::Terminal& t : body->terminals) {
                t.Position() += shift;
                t.PreviousPosition() = t.Position();
            }
            height += hi.y - lo.y + 20.0;
            ++n;
            p->terminals += body->terminals.size();
            p->world.AddBody(body.get());
            p->bodies.push_back(std::move(body));
        }
        p->world.AddEnvironmentForce(&p->box);
        for (int step = 0; step < 2000; ++step) p->world.Update();
        return p;
    }();
    return pile;
}

// One world step of the pile, phase by phase as World::Update runs them, with the processor time
// of the collision pass and of shape matching counted on their own.
void PileStep(benchmark::State& state) {
    Pile* pile = SettledPile();
    if (!pile) {
        state.SkipWithError("model lattice unavailable");
        return;
    }
    Physics::World& world = pile->world;
    double collisions = 0.0, shapeMatching = 0.0;
    state.SetLabel("six creatures piled up, averaged, +fracture+collisions");
    Bench::RunTimed(state, pile->terminals, [&] {
        for (Physics::Body* body : world.bodies) {
            body->Predict();
            pile->box.Apply(body);
            body->ApplyDisplacements();
        }
        const double t0 = Bench::ThreadCpuNanoseconds();
        world.CollideTerminals();
        const double t1 = Bench::ThreadCpuNanoseconds();
        collisions += t1 - t0;
        for (Physics::Body* body : world.bodies) {
            body->ApplyDisplacements();
            const double s0 = Bench::ThreadCpuNanoseconds();
            body->ShapeMatch();
            shapeMatching += Bench::ThreadCpuNanoseconds() - s0;
            body->Fracture();
        }
    });
    const double perTerminal = static_cast<double>(state.iterations()) * static_cast<double>(pile->terminals);
    state.counters["collisions_ns_per_terminal"] = collisions / perTerminal;
    state.counters["shape_matching_ns_per_terminal"] = shapeMatching / perTerminal;
}

// The testbed's cow (the cow model 60 long, terminals 6 apart), averaged with w = 2, collisions
// on and fracture tested with limits nothing reaches: `count` of them in layers of a square
// grid, each layer a little to the side of the one below, dropped into a box as wide as the
// grid onto each other and left to settle for 1,500 steps. Built once per count and process.
struct Crowd {
    std::vector<std::unique_ptr<Physics::Body>> bodies;
    std::unique_ptr<PileBox> box;
    Physics::World world;
    size_t terminals = 0;
};

// A body with the blueprint of `model`, built anew (bodies cannot be copied).
std::unique_ptr<Physics::Body> BuildLike(const Physics::Body& model) {
    auto body = std::make_unique<Physics::Body>();
    body->SetDimensions(model.width, model.height, model.depth);
    body->terminalGrid = model.terminalGrid;
    body->terminalSpacing = model.terminalSpacing;
    body->neighborhoodWidth = model.neighborhoodWidth;
    body->fullShapeMatching = model.fullShapeMatching;
    body->restLengthMultMin = model.restLengthMultMin;
    body->restLengthMultMax = model.restLengthMultMax;
    body->angleDifMax = model.angleDifMax;
    body->collisionsEnabled = model.collisionsEnabled;
    body->Build();
    return body;
}

Crowd* SettledCrowd(int count) {
    static std::vector<std::pair<int, Crowd*>> built;
    for (const auto& [n, crowd] : built)
        if (n == count) return crowd;
    Bench::LatticeOptions options;
    options.neighborhoodWidth = 2;
    options.fractureAndCollisions = true;
    auto cow = Bench::MakeFromModelByLongestSide(std::string(GHOULFALL_MODEL_DIR) + "/cow.off", 60.0, 6.0, options);
    if (!cow) return nullptr;
    auto* crowd = new Crowd;
    Physics::Vector3 lo = cow->terminals[0].Position(), hi = lo;
    for (const Physics::Terminal& t : cow->terminals)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], t.Position()[a]);
            hi[a] = std::max(hi[a], t.Position()[a]);
        }
    const int side = static_cast<int>(std::ceil(std::sqrt(count / 4.0)));  // four layers
    const double stepX = hi.x - lo.x + 12.0, stepZ = hi.z - lo.z + 12.0, stepY = hi.y - lo.y + 15.0;
    const double halfWidth = 0.5 * side * stepX + 0.25 * stepX, halfDepth = 0.5 * side * stepZ;
    crowd->box = std::make_unique<PileBox>(halfWidth, halfDepth);
    for (int n = 0; n < count; ++n) {
        auto body = n == 0 ? std::move(cow) : BuildLike(*crowd->bodies.front());
        const int layer = n / (side * side), column = n % side, row = (n / side) % side;
        const Physics::Vector3 shift(-halfWidth + 6.0 + column * stepX + (layer % 2 ? 0.25 * stepX : 0.0) - lo.x,
                                     10.0 + layer * stepY - lo.y, -halfDepth + 6.0 + row * stepZ - lo.z);
        for (Physics::Terminal& t : body->terminals) {
            t.Position() = t.RestPosition() + lo + shift;
            t.PreviousPosition() = t.Position();
        }
        crowd->terminals += body->terminals.size();
        crowd->world.AddBody(body.get());
        crowd->bodies.push_back(std::move(body));
    }
    crowd->world.AddEnvironmentForce(crowd->box.get());
    for (int step = 0; step < 1500; ++step) crowd->world.Update();
    built.emplace_back(count, crowd);
    return crowd;
}

// Args: creatures, threads. One world step of the settled crowd with the pool at that many
// threads (at most the --threads of the run).
void CrowdStep(benchmark::State& state) {
    Crowd* crowd = SettledCrowd(static_cast<int>(state.range(0)));
    if (!crowd) {
        state.SkipWithError("model lattice unavailable");
        return;
    }
    state.SetLabel(std::to_string(state.range(0)) + " cows, averaged w=2, +collisions");
    tbb::task_arena arena(static_cast<int>(state.range(1)));
    arena.execute([&] { Bench::RunTimed(state, crowd->terminals, [&] { crowd->world.Update(); }); });
}

// Args: case (0: the crowd of 400 cows, 1: the 40-cube averaged with w = 2), threads. The same
// world stepped in turns of ten steps on one thread and ten on `threads`, each turn timed by
// the clock, so that both counts meet the same load of a shared machine: nanoseconds per
// terminal per step for each, and their ratio.
void ThreadRatio(benchmark::State& state) {
    std::unique_ptr<Physics::Body> cube;
    Physics::World cubeWorld;
    Physics::World* world = nullptr;
    size_t terminals = 0;
    if (state.range(0) == 0) {
        Crowd* crowd = SettledCrowd(400);
        if (!crowd) {
            state.SkipWithError("model lattice unavailable");
            return;
        }
        world = &crowd->world;
        terminals = crowd->terminals;
        state.SetLabel("400 cows, averaged w=2, +collisions");
    } else {
        Bench::LatticeOptions options;
        options.neighborhoodWidth = 2;
        cube = Bench::MakeCube(40, options);
        Bench::Jiggle(*cube, 0.5);
        cubeWorld.AddBody(cube.get());
        cubeWorld.Update();
        world = &cubeWorld;
        terminals = cube->terminals.size();
        state.SetLabel("cube40 averaged w=2");
    }
    const int threads = static_cast<int>(state.range(1));
    tbb::task_arena one(1), several(threads);
    double single = 0.0, parallel = 0.0;
    constexpr int kTurn = 10;
    for (auto _ : state) {
        const double t0 = Bench::WallNanoseconds();
        one.execute([&] {
            for (int s = 0; s < kTurn; ++s) world->Update();
        });
        const double t1 = Bench::WallNanoseconds();
        several.execute([&] {
            for (int s = 0; s < kTurn; ++s) world->Update();
        });
        single += t1 - t0;
        parallel += Bench::WallNanoseconds() - t1;
    }
    const double steps = static_cast<double>(state.iterations()) * kTurn * static_cast<double>(terminals);
    state.counters["terminals"] = static_cast<double>(terminals);
    state.counters["ns_per_terminal_1"] = single / steps;
    state.counters["ns_per_terminal_n"] = parallel / steps;
    state.counters["ratio"] = parallel / single;
}

// Args: body (0: the 20-cube, 1: the 40-cube, 2: a cow of the crowd), averaged w = 2. Bytes a
// built body holds per terminal, by kind (counters; the loop only keeps the harness content).
void BodyBytes(benchmark::State& state) {
    Bench::LatticeOptions options;
    options.neighborhoodWidth = 2;
    const int which = static_cast<int>(state.range(0));
    options.fractureAndCollisions = which == 2;
    auto body = which == 2 ? Bench::MakeFromModelByLongestSide(std::string(GHOULFALL_MODEL_DIR) + "/cow.off",
                                                               60.0, 6.0, options)
                           : Bench::MakeCube(which == 0 ? 20 : 40, options);
    if (!body) {
        state.SkipWithError("model lattice unavailable");
        return;
    }
    const Physics::BodyMemory m = Physics::MemoryOf(*body);
    for (auto _ : state) benchmark::DoNotOptimize(m.Total());
    const double n = static_cast<double>(m.terminals);
    state.SetLabel(which == 2 ? "cow" : which == 0 ? "cube20" : "cube40");
    state.counters["terminals"] = n;
    state.counters["bytes_per_terminal"] = m.PerTerminal();
    state.counters["records"] = m.records / n;
    state.counters["hot"] = m.hot / n;
    state.counters["rest"] = m.rest / n;
    state.counters["solver"] = m.solver / n;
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
BENCHMARK(BodyBytes)->DenseRange(0, 2)->ArgNames({"body"})->Iterations(1);
BENCHMARK(PileStep)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(0.5);
BENCHMARK(CrowdStep)->ArgsProduct({{100, 400}, {1, 2}})->ArgNames({"cows", "threads"})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(ThreadRatio)->ArgsProduct({{0, 1}, {2}})->ArgNames({"case", "threads"})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(EnumeratedStep)->Apply(EnumeratedArgs)->ArgNames({"lattice", "lsq", "w"})
    ->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(0.3);

int main(int argc, char** argv) { return Bench::BenchMain("engine_bench", argc, argv); }
