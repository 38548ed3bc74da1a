#pragma once

#include <cstdint>
#include <vector>

#include "Body.h"

namespace Bench {

// The straightforward way to shape-match: every region keeps the list of its members with
// their walk weights, and every step visits all of them. Same results as Body::ShapeMatch on a
// body whose links do not change; its cost grows with the region volume, which is what the
// link-summation solve avoids. Used only to compare timings.
class EnumeratedRegions {
public:
    explicit EnumeratedRegions(const Physics::Body& body);

    // One solve of the body, in the body's mode; writes positions, region rotations and
    // translations as Body::ShapeMatch does.
    void Solve(Physics::Body& body);

    size_t MemberCount() const { return members_.size(); }

private:
    struct Member {
        int32_t terminal;
        double weight;  // walks from the region's owner to this member
    };
    std::vector<size_t> begin_;   // region r's members are members_[begin_[r] .. begin_[r + 1])
    std::vector<Member> members_;
    std::vector<double> count_;   // regionCount of every terminal
    std::vector<Physics::Matrix3> gradient_;
    std::vector<Physics::Vector3> accumulated_;
};

}  // namespace Bench
