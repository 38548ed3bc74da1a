#include "PachinkoPegs.h"

#include <cmath>

#include "Body.h"
#include "LatticeLimits.h"
#include "PhysicsException.h"
#include "frame/forces/PegBoardScene.h"
#include "Terminal.h"

namespace
{
// How strongly a terminal shared by many regions is pushed; dense interiors resist more.
constexpr double kRegionCountExponent = 0.33;
}  // namespace

PachinkoPegs::PachinkoPegs() = default;

bool PachinkoPegs::CheckBoardSize(double width, double height, double depth, std::string& error)
{
    return ForceGeometry::CheckBoardSize(kSpacing, ForceGeometry::PegRowSpacing(), width, height, depth,
                                         static_cast<double>(kMaxBoardObstacles), error);
}

void PachinkoPegs::SetBoard(double width, double height, double depth)
{
    // The layout converts rows and columns to int; a board of billions of pegs never gets there.
    std::string error;
    if (!CheckBoardSize(width, height, depth, error))
        throw Physics::PhysicsException("Peg board: %s", error.c_str());
    mLayout = ForceGeometry::MakePegBoardLayout(width, height, depth);
}

void PachinkoPegs::Initialize(Ogre::SceneManager* sceneManager, double width, double height,
                              double depth)
{
    SetBoard(width, height, depth);
    mStaticGeometry = BuildPegBoard(sceneManager, mLayout);
}

void PachinkoPegs::Apply(Physics::Body* body)
{
    // A body that leaves at the bottom comes back in one piece, at rest, a board higher.
    const double bottom = mLayout.BottomLine();
    if (ForceGeometry::CountBelow(*body, bottom) > 0)
        ForceGeometry::LiftBody(*body, mLayout.height + 100.0);

    for (Physics::Terminal* t : body->terminalList)
    {
        t->displacement += ForceGeometry::WallCorrection(mLayout, t->position);
        Physics::Vector3 push;
        if (!ForceGeometry::ObstaclePush(mLayout, t->position, body->terminalSpacing.x, &push))
            continue;
        t->displacement += push * std::pow(static_cast<double>(t->regionCount), kRegionCountExponent);
    }
}
