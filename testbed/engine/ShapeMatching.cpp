// The testbed's shape matching: region sums built bottom-up through bars, plates and regions,
// goals averaged top-down through the same nodes. Every node visits at most 2w - 1 links per
// pass, so a step costs terminals x w whatever the volume of the regions.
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

// Sets the node's positionSum and gradientSum to the sums over its children.
template <typename Child, typename Node>
inline void SumChildren(Node& node) {
    Vector3 position;
    Matrix3 gradient = Matrix3::Zero();
    for (int32_t c = 0; c < node.childCount; ++c) {
        const Child& child = *static_cast<const Child*>(node.children[c].child);
        position += SummedPosition(child);
        gradient += SummedGradient(child);
    }
    node.positionSum = position;
    node.gradientSum = gradient;
}

// The sums of the parents' goal rotations and translations. Each node gathers from its parents
// rather than parents scattering into children, so every node is written once; the parent
// links are in creation order, so the sums add up in the same order a scatter would.
template <typename Parent>
inline void SumParentGoals(const LatticeNode& node, Matrix3& rotation, Vector3& translation) {
    rotation = Matrix3::Zero();
    translation = Vector3();
    for (int32_t p = 0; p < node.parentCount; ++p) {
        const Parent& parent = *static_cast<const Parent*>(node.parents[p]->parent);
        rotation += GoalRotation(parent);
        translation += parent.translation;
    }
}

// Sets the node's rotationSum and translation to the average of its parents' goals.
template <typename Parent>
inline void AverageParentGoals(SumNode& node) {
    Matrix3 rotation;
    Vector3 translation;
    SumParentGoals<Parent>(node, rotation, translation);
    node.rotationSum = rotation * node.parentShare;
    node.translation = translation * node.parentShare;
}

// Calls f on every element of `nodes`, in fixed ranges on the pool: every phase below writes each
// node from others that the phase does not write, so the ranges are independent.
template <typename Node, typename F>
inline void ForEveryNode(std::vector<Node>& nodes, const F& f) {
    Node* base = nodes.data();
    Physics::ForRanges(nodes.size(), Physics::kTerminalGrain, [base, &f](size_t begin, size_t end) {
        for (size_t n = begin; n < end; ++n) f(base[n]);
    });
}

// Reads terminal positions and neighbours; writes every terminal's deformationGradient.
void ComputeGradients(Body& body) {
    ForEveryNode(body.terminals, [](Terminal& t) { t.deformationGradient = Physics::GradientOf(t); });
}

// Reads terminal positions and gradients; writes every bar's sums.
void SumBars(Body& body) {
    ForEveryNode(body.bars, [](Bar& bar) { SumChildren<Terminal>(bar); });
}

// Reads bar sums; writes every plate's sums.
void SumPlates(Body& body) {
    ForEveryNode(body.plates, [](Plate& plate) { SumChildren<Bar>(plate); });
}

// Reads plate sums; writes every region's sums. Regions are visited with x innermost, so
// neighbouring regions share all but one plate of their windows.
void SumRegions(Body& body) {
    Region* regions = body.regions.data();
    ForEveryNode(body.regionsAlongX, [regions](int32_t n) { SumChildren<Plate>(regions[n]); });
}

// Reads region sums; writes every region's centroid, rotation and translation. The rotation
// comes from the mean gradient alone: an axis no member has links along leaves a zero column,
// which Orthonormalise fills with the unit axis.
void MatchRegions(Body& body) {
    ForEveryNode(body.regions, [](Region& r) {
        r.centroid = r.positionSum * r.inverseMass;
        Matrix3 rotation = r.gradientSum * r.inverseMass;
        Physics::Orthonormalise(rotation);
        r.rotation = rotation;
        r.translation = r.centroid - rotation * r.restPosition;
    });
}

// Reads region goals; writes every plate's averaged goal, visiting plates with x innermost.
void AverageRegionGoals(Body& body) {
    Plate* plates = body.plates.data();
    ForEveryNode(body.platesAlongX, [plates](int32_t n) { AverageParentGoals<Region>(plates[n]); });
}

// Reads plate goals; writes every bar's averaged goal.
void AveragePlateGoals(Body& body) {
    ForEveryNode(body.bars, [](Bar& bar) { AverageParentGoals<Plate>(bar); });
}

// Reads bar goals; writes every terminal's displacement to the average over its bars of the
// bar's map applied to its rest position, and applies it at once: the displacements were
// zero before, and one pass over the terminals is cheaper than two.
void MoveTerminalsToGoals(Body& body) {
    ForEveryNode(body.terminals, [](Terminal& t) {
        Matrix3 rotation;
        Vector3 translation;
        SumParentGoals<Bar>(t, rotation, translation);
        t.displacement += (rotation * t.restPosition + translation) * t.parentShare - t.position;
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
