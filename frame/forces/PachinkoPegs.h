#pragma once
// A vertical pachinko board of small staggered pegs between a front and a back wall. Bodies
// bounce off the pegs, are kept inside the walls, and a body that falls out at the bottom is
// lifted back to the top at once. How a peg's push spreads over a body is the program's
// (Engine::SpreadPegPush).

#include "Vector3.h"
#include "frame/forces/BoardGeometry.h"
#include "frame/forces/EngineBinding.h"
#include "frame/forces/PegBoard.h"

namespace Frame
{

template <typename Engine>
class PachinkoPegs : public Engine::Force, public PegBoard
{
public:
    // Brings a fallen body back to the top at rest, keeps terminals between the walls and
    // pushes terminals out of the pegs they overlap.
    void Apply(typename Engine::BodyArg bodyArg) override
    {
        auto& body = BodyOf(bodyArg);
        // A body that leaves at the bottom comes back in one piece, at rest, a board higher.
        if (ForceGeometry::CountBelow(body, mLayout.BottomLine()) > 0)
            ForceGeometry::LiftBody(body, mLayout.height + 100.0);

        for (auto* t : body.terminalList)
        {
            t->Displacement() += ForceGeometry::WallCorrection(mLayout, t->Position());
            Physics::Vector3 push;
            if (ForceGeometry::ObstaclePush(mLayout, t->Position(), body.terminalSpacing.x, &push))
                Engine::SpreadPegPush(*t, push);
        }
    }
    // Touches only the body it is given (the spread of a push stays within the body): bodies
    // may take it side by side.
    bool AppliesConcurrently() const override { return true; }
};

}  // namespace Frame
