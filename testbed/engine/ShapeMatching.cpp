// The testbed's shape matching: region sums built bottom-up through bars, plates and regions,
// goals averaged top-down through the same nodes. Every node visits at most 2w - 1 links per
// pass, so a step costs terminals x w whatever the volume of the regions. The links, shares and
// rest positions come from the body's shape; the sums and goals are the body's own.
#include "Body.h"
#include "Parallel.h"
#include "TerminalMotion.h"

namespace Testbed {

namespace {

inline const Vector3& SummedPosition(const Terminal& t) { return t.position; }
inline const Matrix3& SummedGradient(const Terminal& t) { return t.deformationGradient; }
inline const Vector3& SummedPosition(const SumNode& n) { return n.positionSum; }
inline const Matrix3& SummedGradient(const SumNode& n) { return n.gradientSum; }

inline const Matrix3& GoalRotation(const Region& r) { return r.rotation; }
inline const Matrix3& GoalRotation(const SumNode& n) { return n.rotationSum; }

// Sets the node's positionSum and gradientSum to the sums over its children, in child order.
template <typename Child, typename Node>
inline void SumChildren(Node& node, const NodeShape& shape, const int32_t* childList, const Child* children) {
    Vector3 position;
    Matrix3 gradient = Matrix3::Zero();
    const int32_t* child = childList + shape.firstChild;
    for (int32_t c = 0; c < shape.childCount; ++c) {
        const Child& summed = children[child[c]];
        position += SummedPosition(summed);
        gradient += SummedGradient(summed);
    }
    node.positionSum = position;
    node.gradientSum = gradient;
}

// The sums of the parents' goal rotations and translations. Each node gathers from its parents
// rather than parents scattering into children, so every node is written once; the parent
// lists are in the parents' order, so the sums add up in the same order a scatter would.
template <typename Parent>
inline void SumParentGoals(const int32_t* parentList, int32_t count, const Parent* parents, Matrix3& rotation,
                           Vector3& translation) {
    rotation = Matrix3::Zero();
    translation = Vector3();
    for (int32_t p = 0; p < count; ++p) {
        const Parent& parent = parents[parentList[p]];
        rotation += GoalRotation(parent);
        translation += parent.translation;
    }
}

// Sets the node's rotationSum and translation to the average of its parents' goals.
template <typename Parent>
inline void AverageParentGoals(SumNode& node, const NodeShape& shape, const int32_t* parentList,
                               const Parent* parents) {
    Matrix3 rotation;
    Vector3 translation;
    SumParentGoals(parentList + shape.firstParent, shape.parentCount, parents, rotation, translation);
    node.rotationSum = rotation * shape.parentShare;
    node.translation = translation * shape.parentShare;
}

// Calls f(n) for every n below count, in fixed ranges on the pool: every phase below writes each
// node from others that the phase does not write, so the ranges are independent.
template <typename F>
inline void ForEveryIndex(size_t count, const F& f) {
    Physics::ForRanges(count, Physics::kTerminalGrain, [&f](size_t begin, size_t end) {
        for (size_t n = begin; n < end; ++n) f(n);
    });
}

// Reads terminal positions and the shape's neighbours; writes every terminal's deformationGradient.
void ComputeGradients(Body& body) {
    Terminal* terminals = body.terminals.data();
    const int32_t* neighbors = body.shape->neighbors.data();
    const Vector3* restLengths = body.shape->axisRestLengths.data();
    ForEveryIndex(body.terminals.size(), [terminals, neighbors, restLengths](size_t n) {
        const int32_t* neighbor = neighbors + kDirectionCount * n;
        Terminal& t = terminals[n];
        t.deformationGradient =
            Physics::GradientAt(t.position, restLengths[n], [terminals, neighbor](int direction) {
                const int32_t u = neighbor[direction];
                return u >= 0 ? &terminals[u].position : nullptr;
            });
    });
}

// Reads terminal positions and gradients; writes every bar's sums.
void SumBars(Body& body) {
    const NodeShape* shapes = body.shape->bars.data();
    const int32_t* children = body.shape->barChildren.data();
    Bar* bars = body.bars.data();
    const Terminal* terminals = body.terminals.data();
    ForEveryIndex(body.bars.size(), [shapes, children, bars, terminals](size_t n) {
        SumChildren(bars[n], shapes[n], children, terminals);
    });
}

// Reads bar sums; writes every plate's sums.
void SumPlates(Body& body) {
    const NodeShape* shapes = body.shape->plates.data();
    const int32_t* children = body.shape->plateChildren.data();
    Plate* plates = body.plates.data();
    const Bar* bars = body.bars.data();
    ForEveryIndex(body.plates.size(), [shapes, children, plates, bars](size_t n) {
        SumChildren(plates[n], shapes[n], children, bars);
    });
}

// Reads plate sums; writes every region's sums. Regions are visited with x innermost, so
// neighbouring regions share all but one plate of their windows.
void SumRegions(Body& body) {
    const NodeShape* shapes = body.shape->regions.data();
    const int32_t* children = body.shape->regionChildren.data();
    const int32_t* order = body.shape->regionsAlongX.data();
    Region* regions = body.regions.data();
    const Plate* plates = body.plates.data();
    ForEveryIndex(body.shape->regionsAlongX.size(), [shapes, children, order, regions, plates](size_t n) {
        const int32_t r = order[n];
        SumChildren(regions[r], shapes[r], children, plates);
    });
}

// Reads region sums; writes every region's centroid, rotation and translation. The rotation
// comes from the mean gradient alone: an axis no member has links along leaves a zero column,
// which Orthonormalise fills with the unit axis.
void MatchRegions(Body& body) {
    const NodeShape* shapes = body.shape->regions.data();
    Region* regions = body.regions.data();
    ForEveryIndex(body.regions.size(), [shapes, regions](size_t n) {
        Region& r = regions[n];
        const NodeShape& s = shapes[n];
        r.centroid = r.positionSum * s.inverseMass;
        Matrix3 rotation = r.gradientSum * s.inverseMass;
        Physics::Orthonormalise(rotation);
        r.rotation = rotation;
        r.translation = r.centroid - rotation * s.restPosition;
    });
}

// Reads region goals; writes every plate's averaged goal, visiting plates with x innermost.
void AverageRegionGoals(Body& body) {
    const NodeShape* shapes = body.shape->plates.data();
    const int32_t* parents = body.shape->plateParents.data();
    const int32_t* order = body.shape->platesAlongX.data();
    Plate* plates = body.plates.data();
    const Region* regions = body.regions.data();
    ForEveryIndex(body.shape->platesAlongX.size(), [shapes, parents, order, plates, regions](size_t n) {
        const int32_t p = order[n];
        AverageParentGoals(plates[p], shapes[p], parents, regions);
    });
}

// Reads plate goals; writes every bar's averaged goal.
void AveragePlateGoals(Body& body) {
    const NodeShape* shapes = body.shape->bars.data();
    const int32_t* parents = body.shape->barParents.data();
    Bar* bars = body.bars.data();
    const Plate* plates = body.plates.data();
    ForEveryIndex(body.bars.size(), [shapes, parents, bars, plates](size_t n) {
        AverageParentGoals(bars[n], shapes[n], parents, plates);
    });
}

// Reads bar goals; writes every terminal's displacement to the average over its bars of the
// bar's map applied to its rest position, and applies it at once: the displacements were
// zero before, and one pass over the terminals is cheaper than two.
void MoveTerminalsToGoals(Body& body) {
    const LatticeShape& shape = *body.shape;
    const int32_t* firstParent = shape.firstTerminalParent.data();
    const int32_t* parents = shape.terminalParents.data();
    const Vector3* rest = shape.restPositions.data();
    const double* shares = shape.terminalShares.data();
    Terminal* terminals = body.terminals.data();
    const Bar* bars = body.bars.data();
    ForEveryIndex(body.terminals.size(), [firstParent, parents, rest, shares, terminals, bars](size_t n) {
        Terminal& t = terminals[n];
        Matrix3 rotation;
        Vector3 translation;
        SumParentGoals(parents + firstParent[n], firstParent[n + 1] - firstParent[n], bars, rotation, translation);
        t.displacement += (rotation * rest[n] + translation) * shares[n] - t.position;
        Physics::ApplyTerminalDisplacement(t);
    });
}

}  // namespace

void Body::UpdateRegions() {
    SumBars(*this);
    SumPlates(*this);
    SumRegions(*this);
    MatchRegions(*this);
}

void Body::ShapeMatch() {
    ComputeGradients(*this);
    UpdateRegions();
    AverageRegionGoals(*this);
    AveragePlateGoals(*this);
    MoveTerminalsToGoals(*this);
}

}  // namespace Testbed
