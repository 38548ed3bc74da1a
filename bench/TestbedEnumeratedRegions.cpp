/*
 * Runs one shape match by brute force, visiting each member terminal of a region instead of using
 * shared partial sums. The constructor flattens the region membership into one array with a weight
 * per entry, taken from the lattice shape. Solve then walks that array twice per region, first to
 * fit a rigid transform and then to spread it over the goals. It relies on the body having the
 * same region order and terminal indices as the one given to the constructor.
 */
#include "TestbedEnumeratedRegions.h"

#include "TerminalMotion.h"

namespace Bench {

using Physics::Matrix3;
using Physics::Vector3;
using Testbed::Terminal;

TestbedEnumeratedRegions::TestbedEnumeratedRegions(const Testbed::Body& body) {
    const Testbed::LatticeShape& shape = *body.shape;
    for (const Testbed::Region& region : body.regions) {
        begin_.push_back(members_.size());
        const Testbed::LatticeIndex& r = shape.regions[region.Index()].latticeIndex;
        for (int32_t m = 0; m < region.MemberCount(); ++m) {
            const int32_t t = region.Members()[m];
            const Testbed::LatticeIndex& c = shape.terminalIndices[t];
            // The one path from the region down to the terminal: the plate in its column of
            // the region's row, the bar in its column of that plate.
            const Testbed::NodeShape& plate = shape.plates[shape.cellPlates[shape.CellIndex(c.i, r.j, r.k)]];
            const Testbed::NodeShape& bar = shape.bars[shape.cellBars[shape.CellIndex(c.i, r.j, c.k)]];
            members_.push_back(Member{t, shape.terminalShares[t] * bar.parentShare * plate.parentShare});
        }
    }
    // Closing entry, so that begin_[r + 1] also exists for the last region: two regions of 8 and
    // 12 members give 0, 8, 20.
    begin_.push_back(members_.size());
    goals_.assign(body.terminals.size(), Vector3());
}

void TestbedEnumeratedRegions::Solve(Testbed::Body& body) {
    Terminal* base = body.terminals.data();
    const Testbed::LatticeShape& shape = *body.shape;
    for (Terminal& t : body.terminals) {
        // A negative neighbour index marks a missing neighbour and is passed on as a null pointer.
        const int32_t* neighbor = &shape.neighbors[Testbed::kDirectionCount * t.Index()];
        t.deformationGradient = Physics::GradientAt(t.position, shape.axisRestLengths[t.Index()], [&](int direction) {
            return neighbor[direction] >= 0 ? &base[neighbor[direction]].position : nullptr;
        });
    }
    // The goals are accumulated with +=, so those of the previous call must be cleared first.
    for (Vector3& goal : goals_) goal = Vector3();
    for (size_t r = 0; r < body.regions.size(); ++r) {
        Testbed::Region& region = body.regions[r];
        Vector3 position;
        Matrix3 gradient = Matrix3::Zero();
        for (size_t e = begin_[r]; e < begin_[r + 1]; ++e) {
            const Terminal& t = base[members_[e].terminal];
            position += t.position;
            gradient += t.deformationGradient;
        }
        // Centroid and gradient are plain means over the members; the weights count only when
        // goals are blended.
        const double invCount = 1.0 / static_cast<double>(begin_[r + 1] - begin_[r]);
        region.centroid = position * invCount;
        Matrix3 rotation = gradient * invCount;
        Physics::Orthonormalise(rotation);
        region.rotation = rotation;
        // Chosen so that the region's rest position maps exactly onto its centroid.
        region.translation = region.centroid - rotation * region.RestPosition();
        for (size_t e = begin_[r]; e < begin_[r + 1]; ++e) {
            const Terminal& t = base[members_[e].terminal];
            goals_[members_[e].terminal] +=
                (rotation * t.RestPosition() + region.translation) * members_[e].weight;
        }
    }
    // Written only after the last region, because each region must read the positions from before
    // the solve. Nothing is divided here, so a terminal's weights have to add up to 1.
    for (size_t a = 0; a < body.terminals.size(); ++a) base[a].position = goals_[a];
}

}  // namespace Bench
