/*
 * Shape-matches a body by brute force. The constructor walks the links once to list the members of
 * each region with their weights; Solve then derives a gradient per terminal, fits a rotation and
 * translation per region from its list, and writes the weighted mean of the regions' goals back as
 * positions. The lists hold indices into body.terminals, so Solve needs the same terminals in the
 * same order as the constructor saw.
 */
#include "EnumeratedRegions.h"

#include <cmath>

namespace Bench {

using Physics::Matrix3;
using Physics::Terminal;
using Physics::Vector3;

EnumeratedRegions::EnumeratedRegions(const Physics::Body& body) {
    const size_t n = body.terminals.size();
    const Terminal* base = body.terminals.data();
    std::vector<double> walks(n, 0.0), next(n, 0.0);
    std::vector<int32_t> touched, grown;
    std::vector<char> seen(n, 0);
    count_.assign(n, 0.0);
    for (size_t c = 0; c < n; ++c) {
        begin_.push_back(members_.size());
        touched.assign(1, static_cast<int32_t>(c));
        seen[c] = 1;
        walks[c] = 1.0;
        for (int pass = 0; pass < body.neighborhoodWidth; ++pass) {
            grown = touched;
            // Staying put counts as a step, so walks[u] ends as the number of walks of
            // neighborhoodWidth steps from c to u, pauses included. On a chain a-b-c started at a,
            // pass one gives 1, 1, 0 and pass two gives 2, 2, 1.
            for (int32_t u : touched) next[u] += walks[u];
            for (int32_t u : touched)
                for (const Terminal* v : base[u].Neighbors()) {
                    if (!v) continue;
                    const int32_t vi = static_cast<int32_t>(v - base);
                    next[vi] += walks[u];
                    if (!seen[vi]) {
                        seen[vi] = 1;
                        grown.push_back(vi);
                    }
                }
            touched = grown;
            for (int32_t u : touched) {
                walks[u] = next[u];
                next[u] = 0.0;
            }
        }
        for (int32_t u : touched) {
            members_.push_back(Member{u, walks[u]});
            // Summed over all regions, so that weight / count_ in Solve splits a terminal's unit
            // mass among the regions holding it.
            count_[u] += walks[u];
            walks[u] = 0.0;
            seen[u] = 0;
        }
    }
    begin_.push_back(members_.size());
    gradient_.assign(n, Matrix3());
    accumulated_.assign(n, Vector3());
}

void EnumeratedRegions::Solve(Physics::Body& body) {
    const size_t n = body.terminals.size();
    Terminal* base = body.terminals.data();
    for (size_t a = 0; a < n; ++a) {
        const Terminal& t = base[a];
        Matrix3 f = Matrix3::Zero();
        for (int axis = 0; axis < 3; ++axis) {
            Vector3 column;
            // With both neighbours present the terminal's own position cancels: neighbours at 11
            // and -11 give 22, and an AxisRestLength of 20 makes that a stretch of 1.1.
            if (t.Neighbor(2 * axis)) column += t.Neighbor(2 * axis)->Position() - t.Position();
            if (t.Neighbor(2 * axis + 1)) column += t.Position() - t.Neighbor(2 * axis + 1)->Position();
            if (t.AxisRestLength()[axis] != 0.0) column = column / t.AxisRestLength()[axis];
            f.SetColumn(axis, column);
        }
        gradient_[a] = f;
        accumulated_[a] = Vector3();
    }
    for (size_t r = 0; r < n; ++r) {
        double mass = 0.0;
        Vector3 mx, mq;
        Matrix3 mf = Matrix3::Zero(), mqq = Matrix3::Zero(), mqx = Matrix3::Zero();
        for (size_t e = begin_[r]; e < begin_[r + 1]; ++e) {
            const Terminal& u = base[members_[e].terminal];
            const double m = members_[e].weight / count_[members_[e].terminal];
            mass += m;
            mx += u.Position() * m;
            mq += u.RestPosition() * m;
            mf += gradient_[members_[e].terminal] * m;
            if (body.fullShapeMatching) {
                mqq += Physics::OuterProduct(u.RestPosition() * m, u.RestPosition());
                mqx += Physics::OuterProduct(u.RestPosition() * m, u.Position());
            }
        }
        const double invM = 1.0 / mass;
        const Vector3 c = mx * invM, c0 = mq * invM;
        Matrix3 rotation;
        // A count of exactly 1 means that no walk from another terminal arrives here, so there is
        // nothing to fit a rotation to.
        if (count_[r] != 1.0) {
            rotation = mf * invM;
            bool flat = false;
            for (int axis = 0; axis < 3; ++axis) flat = flat || mf.Column(axis) == Vector3();
            if (body.fullShapeMatching && !flat) {
                // Centres the raw sums on c0 and c afterwards, which saves a second pass over the
                // members.
                const Matrix3 apqT = mqx - Physics::OuterProduct(c0, mx) - Physics::OuterProduct(mq, c) +
                                     Physics::OuterProduct(c0, c) * mass;
                const Matrix3 aqq = mqq - Physics::OuterProduct(c0, mq) - Physics::OuterProduct(mq, c0) +
                                    Physics::OuterProduct(c0, c0) * mass;
                // Regions without extent along some direction keep the averaged gradient.
                const double scale = (aqq(0, 0) + aqq(1, 1) + aqq(2, 2)) / 3.0;
                // The cube of the mean diagonal makes the test independent of size: diagonal 2, 2,
                // 2 has determinant 8 and passes, 3, 3, 0 has 0 and does not.
                if (std::fabs(aqq.Determinant()) > 1e-10 * scale * scale * scale)
                    rotation = (aqq.Inverse() * apqT).Transpose();
            }
            Physics::Orthonormalise(rotation);
            if (!rotation.IsFinite()) rotation = Physics::OrthonormalisedCopy(mf * invM);
        }
        Physics::Region& region = body.regions[r];
        region.rotation = rotation;
        // Chosen so that the rest centre c0 lands exactly on the current centre c.
        region.translation = c - rotation * c0;
        for (size_t e = begin_[r]; e < begin_[r + 1]; ++e) {
            const int32_t u = members_[e].terminal;
            accumulated_[u] += (rotation * base[u].RestPosition() + region.translation) * members_[e].weight;
        }
    }
    // Positions change only after the last region, so every region is fitted to the same input.
    // The weights added per terminal sum to count_, which is at least 1 because each terminal
    // belongs to its own region.
    for (size_t a = 0; a < n; ++a) base[a].Position() = accumulated_[a] * (1.0 / count_[a]);
}

}  // namespace Bench
