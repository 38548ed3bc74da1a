#pragma once

#include <cstdint>
#include <vector>

#include "testbed/engine/Body.h"

namespace Bench {

// The straightforward way to run the testbed's shape matching: every region keeps the list of
// the terminals of its cube, each with the weight the bar, plate and region hierarchy gives
// it, and every step visits all of them. Same results as Testbed::Body::ShapeMatch; its cost
// grows with the cube's volume, which the hierarchical sums avoid. Used only to compare timings.
class TestbedEnumeratedRegions {
public:
    explicit TestbedEnumeratedRegions(const Testbed::Body& body);

    // One shape match of the body: positions onto their goals, region centroids and rotations
    // written as Body::ShapeMatch writes them.
    void Solve(Testbed::Body& body);

    size_t MemberCount() const { return members_.size(); }

private:
    struct Member {
        int32_t terminal;
        double weight;  // this region's share of the terminal's goal
    };
    std::vector<size_t> begin_;  // region r's members are members_[begin_[r] .. begin_[r + 1])
    std::vector<Member> members_;
    std::vector<Physics::Vector3> goals_;
};

}  // namespace Bench
