// Cost of one world step per terminal, for the link-summation solve and for a solver that
// enumerates every region's members, on full cube lattices of three sizes and on a lattice from
// a model; and the phases of a step for six creatures resting in a pile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BenchLattices.h"
#include "BenchTiming.h"
#include "Body.h"
#include "EnumeratedRegions.h"
#include "EnvironmentForce.h"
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

// Gravity and a box with a floor at y = 0, walls at x = +-kPileHalfWidth and z = +-kPileHalfDepth:
// a terminal outside is put back on the wall and loses its motion across it; on the floor it
// also loses its motion along it, so the pile comes to rest.
constexpr double kPileHalfWidth = 80.0, kPileHalfDepth = 60.0;

class PileBox : public Physics::EnvironmentForce {
public:
    void Apply(Physics::Body* body) override {
        for (Physics::Terminal& t : body->terminals) {
            t.displacement.y -= 0.06;
            Physics::Vector3& p = t.position;
            Physics::Vector3& q = t.previousPosition;
            if (p.y < 0.0) {
                p.y = q.y = 0.0;
                q.x = p.x;
                q.z = p.z;
            }
            const double limits[3] = {kPileHalfWidth, 0.0, kPileHalfDepth};
            for (int axis : {0, 2}) {
                if (p[axis] > limits[axis]) p[axis] = q[axis] = limits[axis];
                if (p[axis] < -limits[axis]) p[axis] = q[axis] = -limits[axis];
            }
        }
    }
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
            Physics::Vector3 lo = body->terminals[0].position, hi = lo;
            for (const Physics::Terminal& t : body->terminals)
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], t.position[a]);
                    hi[a] = std::max(hi[a], t.position[a]);
                }
            const Physics::Vector3 shift((n % 2 ? 15.0 : -15.0) - 0.5 * (lo.x + hi.x), height - lo.y,
                                         -0.5 * (lo.z + hi.z));
            for (Physics::Terminal& t : body->terminals) {
                t.position += shift;
                t.previousPosition = t.position;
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
BENCHMARK(PileStep)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(0.5);
BENCHMARK(EnumeratedStep)->Apply(EnumeratedArgs)->ArgNames({"lattice", "lsq", "w"})
    ->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(0.3);

BENCHMARK_MAIN();
