#pragma once
// Small engine bodies for the tests of the mouse tools and the pachinko boards.

#include <memory>
#include <vector>

#include "Body.h"
#include "Terminal.h"
#include "Vector3.h"

namespace force_test
{

struct FractureSettings
{
    double restLengthMultMin = 0.0;
    double restLengthMultMax = 0.0;
    double angleDifMax = 0.0;
};

// A fully occupied w x h x d lattice with cell (0, 0, 0) at origin, built and at rest.
inline std::unique_ptr<Physics::Body> MakeBlock(int w, int h, int d, double spacing,
                                                const Physics::Vector3& origin,
                                                const FractureSettings& fracture = {})
{
    auto body = std::make_unique<Physics::Body>();
    body->SetDimensions(w, h, d);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            for (int k = 0; k < d; ++k)
                body->terminalGrid[i][j][k] = true;
    body->terminalSpacing = Physics::Vector3(spacing, spacing, spacing);
    body->origin = origin;
    body->restLengthMultMin = fracture.restLengthMultMin;
    body->restLengthMultMax = fracture.restLengthMultMax;
    body->angleDifMax = fracture.angleDifMax;
    body->Build();
    for (Physics::Terminal& t : body->terminals)
        t.PreviousPosition() = t.Position();
    return body;
}

// A body whose terminals sit at the given positions (a row of cells moved into place, so the
// lattice links stay whatever a row has), each with the given region count.
inline std::unique_ptr<Physics::Body> MakeLooseTerminals(const std::vector<Physics::Vector3>& at,
                                                         double spacing, int regionCount = 1)
{
    auto body = MakeBlock(static_cast<int>(at.size()), 1, 1, spacing, Physics::Vector3());
    for (size_t n = 0; n < at.size(); ++n)
    {
        Physics::Terminal& t = body->terminals[n];
        t.Position() = at[n];
        t.PreviousPosition() = at[n];
        t.Displacement() = Physics::Vector3();
        t.RegionCount() = regionCount;
    }
    return body;
}

}  // namespace force_test
