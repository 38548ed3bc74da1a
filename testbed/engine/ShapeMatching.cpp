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
    const LatticeShape& shape = *body.shape;
    ForEveryIndex(body.terminals.size(), [terminals, &shape](size_t n) {
        const int32_t* neighbor = &shape.neighbors[kDirectionCount * n];
        Terminal& t = terminals[n];
        t.deformationGradient =
            Physics::GradientAt(t.position, shape.axisRestLengths[n], [terminals, neighbor](int direction) {
                const int32_t u = neighbor[direction];
                return u >= 0 ? &terminals[u].position : nullptr;
            });
    });
}

// Reads terminal positions and gradients; writes every bar's sums.
void SumBars(Body& body) {
    const LatticeShape& shape = *body.shape;
    Bar* bars = body.bars.data();
    const Terminal* terminals = body.terminals.data();
    ForEveryIndex(body.bars.size(), [&shape, bars, terminals](size_t n) {
        SumChildren(bars[n], shape.bars[n], shape.barChildren.data(), terminals);
    });
}

// Reads bar sums; writes every plate's sums.
void SumPlates(Body& body) {
    const LatticeShape& shape = *body.shape;
    Plate* plates = body.plates.data();
    const Bar* bars = body.bars.data();
    ForEveryIndex(body.plates.size(), [&shape, plates, bars](size_t n) {
        SumChildren(plates[n], shape.plates[n], shape.plateChildren.data(), bars);
    });
}

// Reads plate sums; writes every region's sums. Regions are visited with x innermost, so
// neighbouring regions share all but one plate of their windows.
void SumRegions(Body& body) {
    const LatticeShape& shape = *body.shape;
    Region* regions = body.regions.data();
    const Plate* plates = body.plates.data();
    const int32_t* order = shape.regionsAlongX.data();
    ForEveryIndex(shape.regionsAlongX.size(), [&shape, regions, plates, order](size_t n) {
        const int32_t r = order[n];
        SumChildren(regions[r], shape.regions[r], shape.regionChildren.data(), plates);
    });
}

// Reads region sums; writes every region's centroid, rotation and translation. The rotation
// comes from the mean gradient alone: an axis no member has links along leaves a zero column,
// which Orthonormalise fills with the unit axis.
void MatchRegions(Body& body) {
    const LatticeShape& shape = *body.shape;
    Region* regions = body.regions.data();
    ForEveryIndex(body.regions.size(), [&shape, regions](size_t n) {
        Region& r = regions[n];
        const NodeShape& s = shape.regions[n];
        r.centroid = r.positionSum * s.inverseMass;
        Matrix3 rotation = r.gradientSum * s.inverseMass;
        Physics::Orthonormalise(rotation);
        r.rotation = rotation;
        r.translation = r.centroid - rotation * s.restPosition;
    });
}

// Reads region goals; writes every plate's averaged goal, visiting plates with x innermost.
void AverageRegionGoals(Body& body) {
    const LatticeShape& shape = *body.shape;
    Plate* plates = body.plates.data();
    const Region* regions = body.regions.data();
    const int32_t* order = shape.platesAlongX.data();
    ForEveryIndex(shape.platesAlongX.size(), [&shape, plates, regions, order](size_t n) {
        const int32_t p = order[n];
        AverageParentGoals(plates[p], shape.plates[p], shape.plateParents.data(), regions);
    });
}

// Reads plate goals; writes every bar's averaged goal.
void AveragePlateGoals(Body& body) {
    const LatticeShape& shape = *body.shape;
    Bar* bars = body.bars.data();
    const Plate* plates = body.plates.data();
    ForEveryIndex(body.bars.size(), [&shape, bars, plates](size_t n) {
        AverageParentGoals(bars[n], shape.bars[n], shape.barParents.data(), plates);
    });
}

// Reads bar goals; writes every terminal's displacement to the average over its bars of the
// bar's map applied to its rest position, and applies it at once: the displacements were
// zero before, and one pass over the terminals is cheaper than two.
void MoveTerminalsToGoals(Body& body) {
    const LatticeShape& shape = *body.shape;
    Terminal* terminals = body.terminals.data();
    const Bar* bars = body.bars.data();
    ForEveryIndex(body.terminals.size(), [&shape, terminals, bars](size_t n) {
        Terminal& t = terminals[n];
        const int32_t first = shape.firstTerminalParent[n];
        Matrix3 rotation;
        Vector3 translation;
        SumParentGoals(shape.terminalParents.data() + first, shape.firstTerminalParent[n + 1] - first, bars, rotation,
                       translation);
        t.displacement += (rotation * shape.restPositions[n] + translation) * shape.terminalShares[n] - t.position;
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
