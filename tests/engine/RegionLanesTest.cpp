#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Matrix3.h"
#include "Processor.h"
#include "RegionLanes.h"
#include "Vector3.h"

using Physics::Matrix3;
using Physics::Vector3;
namespace Lanes = Physics::RegionLanes;

namespace {

using Row = std::vector<double>;  // one region row: M, sum m x, sum m q, sum m F by columns
using Goal = std::vector<double>;  // translation, rotation by columns

// The one-region solve the lanes must reproduce: Matrix3 and Vector3 operations in the solver's
// order.
Goal OneRegion(const Row& row, bool alone) {
    const double invM = 1.0 / row[0];
    const Vector3 centre = Vector3(row[1], row[2], row[3]) * invM;
    const Vector3 restCentre = Vector3(row[4], row[5], row[6]) * invM;
    Matrix3 gradientSum;
    std::memcpy(gradientSum.m, row.data() + 7, sizeof gradientSum.m);
    Matrix3 rotation;
    if (!alone) rotation = Physics::OrthonormalisedCopy(gradientSum * invM);
    const Vector3 translation = centre - rotation * restCentre;
    Goal goal = {translation.x, translation.y, translation.z};
    goal.insert(goal.end(), rotation.m, rotation.m + 9);
    return goal;
}

template <int N>
void SolveLanes(const std::vector<Row>& rows, const std::vector<char>& alone, std::vector<Goal>& goals) {
    // Each row split as the solver holds it: sums of m x and m F, and M with the sum of m q.
    double motionRows[N][Lanes::kMotionWidth], restRows[N][Lanes::kRestWidth];
    const double* motion[N];
    const double* rest[N];
    bool flags[N];
    double* out[N];
    for (int l = 0; l < N; ++l) {
        const Row& row = rows[l];
        std::copy(row.begin() + 1, row.begin() + 4, motionRows[l]);
        std::copy(row.begin() + 7, row.begin() + 16, motionRows[l] + 3);
        std::copy(row.begin(), row.begin() + 1, restRows[l]);
        std::copy(row.begin() + 4, row.begin() + 7, restRows[l] + 1);
        motion[l] = motionRows[l];
        rest[l] = restRows[l];
        flags[l] = alone[l] != 0;
        out[l] = goals[l].data();
    }
    Lanes::SolveAveraged<N>(motion, rest, flags, out);
}

// Four lanes want 256-bit vectors: compiled for AVX2 and only run where the processor has it.
#ifdef PHYSICS_AVX2_COPIES
[[gnu::target("avx2")]] void SolveFourLanes(const std::vector<Row>& rows, const std::vector<char>& alone,
                                             std::vector<Goal>& goals) {
    SolveLanes<4>(rows, alone, goals);
}
#else
void SolveFourLanes(const std::vector<Row>&, const std::vector<char>&, std::vector<Goal>&) {}
#endif

bool SameBits(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    uint64_t x, y;
    std::memcpy(&x, &a, sizeof a);
    std::memcpy(&y, &b, sizeof b);
    return x == y;
}

Row RandomRow(std::mt19937& rng) {
    std::uniform_real_distribution<double> any(-50.0, 50.0), mass(0.05, 3.0);
    Row row(Lanes::kSumsWidth);
    row[0] = mass(rng);
    for (int c = 1; c < Lanes::kSumsWidth; ++c) row[c] = any(rng);
    // A gradient sum near M times a rotation, as a lattice region's is.
    for (int c = 0; c < 3; ++c) row[7 + 4 * c] += 8.0 * row[0];
    return row;
}

// Rows that take each branch of Orthonormalise and NormalisedCopy.
Row Special(const std::string& name, std::mt19937& rng) {
    Row row = RandomRow(rng);
    double* f = row.data() + 7;
    if (name == "zero gradient") std::fill(f, f + 9, 0.0);  // every column corrected to zero
    if (name == "one column") {                              // links along x only
        std::fill(f + 3, f + 9, 0.0);
        f[1] = f[2] = 0.0;
    }
    if (name == "negative zero") std::fill(f, f + 9, -0.0);
    if (name == "tiny columns") {  // lengths below the 1e-8 that NormalisedCopy leaves alone
        for (int e = 0; e < 9; ++e) f[e] = 1e-12 * (e + 1);
    }
    if (name == "reflection") {  // orthonormal with determinant -1: comes back unchanged
        std::fill(f, f + 9, 0.0);
        f[0] = -row[0];
        f[4] = row[0];
        f[8] = row[0];
    }
    if (name == "nan") f[4] = std::numeric_limits<double>::quiet_NaN();
    if (name == "infinite") row[2] = std::numeric_limits<double>::infinity();
    if (name == "zero mass") row[0] = 0.0;
    return row;
}

}  // namespace

// Each lane must give the one-region solve's result to the bit, whatever the other lanes hold:
// the engine's determinism rests on it. Groups mix the special rows with ordinary ones and with
// regions alone in themselves, in every lane position.
TEST(RegionLanes, EveryLaneMatchesTheOneRegionSolveBitForBit) {
    const bool four = Physics::ProcessorHasAvx2();
    std::mt19937 rng(11);
    const char* specials[] = {"ordinary",      "zero gradient", "one column", "negative zero", "tiny columns",
                              "reflection",    "nan",           "infinite",   "zero mass"};
    std::vector<Row> pool;
    for (const char* name : specials) pool.push_back(Special(name, rng));
    for (int n = 0; n < 40; ++n) pool.push_back(RandomRow(rng));

    int groups = 0;
    for (size_t start = 0; start < pool.size(); ++start)
        for (int aloneMask = 0; aloneMask < 16; aloneMask += 5) {
            std::vector<Row> rows;
            std::vector<char> alone;
            for (int l = 0; l < 4; ++l) {
                rows.push_back(pool[(start + 7 * l) % pool.size()]);
                alone.push_back((aloneMask >> l) & 1);
            }
            std::vector<Goal> two(4, Goal(Lanes::kGoalWidth, -1.0)), wide = two;
            SolveLanes<2>({rows[0], rows[1]}, {alone[0], alone[1]}, two);
            std::vector<Goal> secondPair(2, Goal(Lanes::kGoalWidth, -1.0));
            SolveLanes<2>({rows[2], rows[3]}, {alone[2], alone[3]}, secondPair);
            two[2] = secondPair[0];
            two[3] = secondPair[1];
            if (four) SolveFourLanes(rows, alone, wide);
            for (int l = 0; l < 4; ++l) {
                const Goal expected = OneRegion(rows[l], alone[l]);
                for (int e = 0; e < Lanes::kGoalWidth; ++e) {
                    EXPECT_TRUE(SameBits(expected[e], two[l][e]))
                        << "two lanes, lane " << l << " element " << e << ": " << expected[e] << " vs " << two[l][e];
                    if (four)
                        EXPECT_TRUE(SameBits(expected[e], wide[l][e]))
                            << "four lanes, lane " << l << " element " << e << ": " << expected[e] << " vs "
                            << wide[l][e];
                }
            }
            ++groups;
        }
    EXPECT_GT(groups, 100);
    if (!four) GTEST_SKIP() << "this processor has no AVX2: the two-lane solve was compared, the four-lane one was not";
}
