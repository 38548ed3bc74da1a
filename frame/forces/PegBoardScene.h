#pragma once
// The peg board as the viewer sees it, shared by both programs: one static batch of pegs.

#include "frame/forces/BoardGeometry.h"

namespace Ogre
{
class SceneManager;
class StaticGeometry;
}

// Builds "Pachinko pegs static geometry" with one "Peg" entity of "peg.mesh" at every peg of
// the layout, scaled to the peg diameter and the board's depth. The names are fixed: one peg
// board per scene; "peg.mesh" must exist.
Ogre::StaticGeometry* BuildPegBoard(Ogre::SceneManager* sceneManager,
                                    const ForceGeometry::BoardLayout& layout);
