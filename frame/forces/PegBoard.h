#pragma once
// The peg board apart from the engine: its layout and the one static batch of pegs the viewer
// sees. PachinkoPegs adds what the board does to a body.

#include <string>

#include "frame/forces/BoardGeometry.h"

namespace Ogre
{
class SceneManager;
class StaticGeometry;
}

class PegBoard
{
public:
    static constexpr double kSpacing = ForceGeometry::kPegSpacing;

    // Builds the board of the given size (width and height are rounded up to whole spacings)
    // as one static batch of "peg.mesh". The batch name is fixed: one peg board per scene.
    void Initialize(Ogre::SceneManager* sceneManager, double width, double height, double depth);

    // Computes the board layout alone; Initialize does this before placing the pegs.
    // Raises PhysicsException for a size CheckBoardSize refuses.
    void SetBoard(double width, double height, double depth);

    // False, with the reason, for a negative size or a board of more than kMaxBoardObstacles.
    static bool CheckBoardSize(double width, double height, double depth, std::string& error);

    const ForceGeometry::BoardLayout& Layout() const { return mLayout; }

protected:
    ForceGeometry::BoardLayout mLayout;

private:
    Ogre::StaticGeometry* mStaticGeometry = nullptr;
};

// Builds "Pachinko pegs static geometry" with one "Peg" entity of "peg.mesh" at every peg of
// the layout, scaled to the peg diameter and the board's depth. The names are fixed: one peg
// board per scene; "peg.mesh" must exist.
Ogre::StaticGeometry* BuildPegBoard(Ogre::SceneManager* sceneManager,
                                    const ForceGeometry::BoardLayout& layout);
