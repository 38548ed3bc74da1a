#pragma once
// A vertical pachinko board of small staggered pegs between a front and a back wall. Bodies
// bounce off the pegs, are kept inside the walls, and a body that falls out at the bottom is
// lifted back to the top at once.

#include "EnvironmentForce.h"
#include "ForceGeometry.h"

#include <string>

namespace Ogre
{
class SceneManager;
class StaticGeometry;
}

class PachinkoPegs : public Physics::EnvironmentForce
{
public:
    static constexpr double kSpacing = ForceGeometry::kPegSpacing;

    PachinkoPegs();

    // Builds the board of the given size (width and height are rounded up to whole spacings)
    // as one static batch of "peg.mesh". The batch name is fixed: one peg board per scene.
    void Initialize(Ogre::SceneManager* sceneManager, double width, double height, double depth);

    // Computes the board layout alone; Initialize does this before placing the obstacles.
    // Raises PhysicsException for a size CheckBoardSize refuses.
    void SetBoard(double width, double height, double depth);

    // False, with the reason, for a negative size or a board of more than kMaxBoardObstacles.
    static bool CheckBoardSize(double width, double height, double depth, std::string& error);

    void Apply(Physics::Body* body) override;
    // Touches only the body it is given: bodies may take it side by side.
    bool AppliesConcurrently() const override { return true; }

    const ForceGeometry::BoardLayout& Layout() const { return mLayout; }

private:
    ForceGeometry::BoardLayout mLayout;
    Ogre::StaticGeometry* mStaticGeometry = nullptr;
};
