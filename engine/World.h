#pragma once

#include <vector>

#include "TerminalHashGrid.h"

namespace Physics {

struct Body;
class EnvironmentForce;
class TargetedEnvironmentForce;

// The simulation container: bodies and forces (neither owned) and the collision grid.
// One Update is one step; every motion quantity is per step.
class World {
public:
    std::vector<Body*> bodies;
    std::vector<EnvironmentForce*> forces;
    std::vector<TargetedEnvironmentForce*> targetedForces;
    TerminalHashGrid grid;
    // Whether the collision pass tests its candidate pairs several at a time (AVX2) when the
    // processor has the instructions; either way it finds the same pairs and makes the same
    // pushes.
    bool wideCandidateTests = true;

    // Makes a built body take part in every later step; grows the grid cell to its terminals
    // and makes room in the grid for them (allocates, unlike a step).
    void AddBody(Body* body);
    void AddEnvironmentForce(EnvironmentForce* force);
    void AddTargetedEnvironmentForce(TargetedEnvironmentForce* force);

    // One step: force updates; per body prediction, forces and displacements; terminal
    // collisions; per body displacements, shape matching and fracture. The per-body phases run
    // on the thread pool, bodies side by side and a large body in fixed ranges of terminals;
    // the result is the same bits for every number of threads (see Parallel.h).
    void Update();

    // The collision pass of a step: pushes overlapping terminals of colliding bodies apart
    // by queueing half the overlap each in their displacement; moves no position.
    void CollideTerminals();

private:
    // A colliding body as the pass sees it before sorting terminals into the grid: the box
    // around its terminals' centres grown by their largest radius, and whether no two of its
    // own terminals can touch in this pass (see World::CollideTerminals).
    struct BodyReach {
        double lo[3], hi[3];
        bool untouchable;
        // Whether the body's terminals go into the grid, at which place of the pair order the
        // first goes.
        bool joins;
        int32_t first;
        Body* body;
    };
    std::vector<BodyReach> reach_;  // by collision rank; sized by AddBody
    // A run of a joining body's terminals [begin, end) that fills its places of the grid as one
    // piece, and the bounds of its cells. Room for every body's chunks is made by AddBody.
    static constexpr int32_t kAddChunk = 512;
    struct AddChunk {
        int32_t order;
        int32_t begin, end;
        int32_t cellLo[3], cellHi[3];
    };
    std::vector<AddChunk> addChunks_;

    int32_t updates_ = 0;  // steps begun, to find a body listed twice

    void UpdateForces();
    // Whether every listed body is listed once: only then may bodies run side by side.
    bool BodiesDistinct();
    void PredictAndApplyForces(Body* body);
    void PredictAndApplyForcesSideBySide();
    void SolveBody(Body* body);
    // Phases of the collision pass, after the grid has sorted the pass's terminals. The pairs
    // are found in the pieces' slices of the grid's list (counted per terminal), else in one
    // sorted list of listed_ pairs, else there are more than the list holds.
    enum class FoundPairs { kInPieces, kInOneList, kTooMany };
    int32_t listed_ = 0;
    FoundPairs FindTerminalPairs();
    void PushPairsTerminalByTerminal();
    void PushTerminalPairs(int32_t count);
    void CollideInPairOrder();
};

}  // namespace Physics
