// The soak's checks must see what they are there to see: a stray or broken terminal, a change
// of a single bit in any position, and resident memory that grows.
#include "SoakChecks.h"

#include "Body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using Physics::Vector3;

namespace
{
std::unique_ptr<Physics::Body> BodyAt(const std::vector<Vector3>& positions)
{
    auto body = std::make_unique<Physics::Body>();
    body->terminals.resize(positions.size());
    body->positions.assign(positions.size(), Vector3());
    for (size_t n = 0; n < positions.size(); ++n)
    {
        body->terminals[n].body = body.get();
        body->terminals[n].index = static_cast<int32_t>(n);
        body->terminals[n].Position() = positions[n];
    }
    return body;
}

const Soak::Box kRoom{Vector3(-10, 0, -5), Vector3(10, 20, 5)};
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(SoakChecks, CountsTerminalsOutsideTheRoomOrNotFinite)
{
    struct Case
    {
        const char* what;
        Vector3 position;
        long nonFinite;
        long outside;
    };
    const Case cases[] = {
        {"centre", Vector3(0, 10, 0), 0, 0},
        {"on the floor and a corner", Vector3(-10, 0, 5), 0, 0},
        {"below the floor", Vector3(0, -1e-9, 0), 0, 1},
        {"above the ceiling", Vector3(0, 20.5, 0), 0, 1},
        {"beyond -x", Vector3(-10.001, 10, 0), 0, 1},
        {"beyond +x", Vector3(11, 10, 0), 0, 1},
        {"beyond -z", Vector3(0, 10, -6), 0, 1},
        {"beyond +z", Vector3(0, 10, 5.5), 0, 1},
        {"NaN x", Vector3(kNaN, 10, 0), 1, 0},
        {"NaN z", Vector3(0, 10, kNaN), 1, 0},
        {"infinite y", Vector3(0, -kInf, 0), 1, 0},
    };
    for (const Case& c : cases)
    {
        // The tested terminal sits between two good ones, in the second of two bodies.
        auto first = BodyAt({Vector3(1, 1, 1)});
        auto second = BodyAt({Vector3(2, 2, 2), c.position, Vector3(3, 3, 3)});
        const Soak::TerminalCheck check = Soak::CheckTerminals({first.get(), second.get()}, kRoom);
        EXPECT_EQ(check.terminals, 4) << c.what;
        EXPECT_EQ(check.nonFinite, c.nonFinite) << c.what;
        EXPECT_EQ(check.outside, c.outside) << c.what;
        EXPECT_EQ(check.Passed(), c.nonFinite == 0 && c.outside == 0) << c.what;
    }
}

TEST(SoakChecks, LowestTerminalSkipsBrokenOnes)
{
    auto body = BodyAt({Vector3(1, 5, 0), Vector3(0, -kInf, 0), Vector3(2, 3, 1), Vector3(kNaN, 1, 0)});
    const Soak::TerminalCheck check = Soak::CheckTerminals({body.get()}, kRoom);
    EXPECT_EQ(check.lowest, Vector3(2, 3, 1));
    EXPECT_EQ(check.nonFinite, 2);
}

TEST(SoakChecks, HashSeesEveryBitOfEveryPosition)
{
    const std::vector<Vector3> positions = {Vector3(0.0, 1.5, -2.25), Vector3(1e-300, 7, 3),
                                            Vector3(4, 5, 6)};
    auto a = BodyAt(positions);
    auto b = BodyAt(positions);
    const uint64_t reference = Soak::HashPositions({a.get(), b.get()});
    EXPECT_EQ(Soak::HashPositions({a.get(), b.get()}), reference);
    EXPECT_EQ(Soak::HashPositions({BodyAt(positions).get(), BodyAt(positions).get()}), reference);

    // Every coordinate of every terminal of either body, one ulp away, and 0 against -0.
    for (int body = 0; body < 2; ++body)
        for (size_t t = 0; t < positions.size(); ++t)
            for (int axis = 0; axis < 3; ++axis)
            {
                std::vector<Vector3> changed = positions;
                double& v = axis == 0 ? changed[t].x : axis == 1 ? changed[t].y : changed[t].z;
                v = v == 0.0 ? -0.0 : std::nextafter(v, 1e308);
                auto c = BodyAt(changed);
                const uint64_t hash = body == 0 ? Soak::HashPositions({c.get(), b.get()})
                                                : Soak::HashPositions({a.get(), c.get()});
                EXPECT_NE(hash, reference) << "body " << body << " terminal " << t << " axis " << axis;
            }

    // The order of terminals and of bodies counts: a pile in which two terminals swapped places
    // is another state.
    auto swapped = BodyAt({positions[1], positions[0], positions[2]});
    EXPECT_NE(Soak::HashPositions({swapped.get(), b.get()}), reference);
    auto other = BodyAt({Vector3(9, 9, 9)});
    EXPECT_NE(Soak::HashPositions({a.get(), other.get()}), Soak::HashPositions({other.get(), a.get()}));
}

TEST(SoakChecks, ResidentSizeFollowsTouchedMemory)
{
    const long before = Soak::ResidentKilobytes();
    ASSERT_GT(before, 0);
    // 64 MB written page by page must become resident.
    std::vector<char> block(64 << 20);
    for (size_t n = 0; n < block.size(); n += 4096)
        block[n] = 1;
    // The block escapes, so the writes cannot be dropped before the size is read.
    asm volatile("" : : "r"(block.data()) : "memory");
    const long after = Soak::ResidentKilobytes();
    EXPECT_GE(after - before, 60 * 1024) << "before " << before << " kB, after " << after << " kB";
}
