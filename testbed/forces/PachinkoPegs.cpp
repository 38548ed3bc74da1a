#include "PachinkoPegs.h"

#include "demo/forces/PegBoardScene.h"
#include "testbed/engine/Body.h"

namespace Testbed {

void PachinkoPegs::SetBoard(double width, double height, double depth) {
    mLayout = ForceGeometry::MakePegBoardLayout(width, height, depth);
}

void PachinkoPegs::Initialize(Ogre::SceneManager* sceneManager, double width, double height,
                              double depth) {
    SetBoard(width, height, depth);
    mStaticGeometry = BuildPegBoard(sceneManager, mLayout);
}

void PachinkoPegs::Apply(Body& body) {
    // A body that leaves at the bottom comes back in one piece, at rest, a board higher.
    if (ForceGeometry::CountBelow(body, mLayout.BottomLine()) > 0)
        ForceGeometry::LiftBody(body, mLayout.height + 100.0);

    const double r = 0.5 * body.terminalSpacing.x + ForceGeometry::kObstacleRadius;
    for (Terminal* t : body.terminalList) {
        t->displacement += ForceGeometry::WallCorrection(mLayout, t->position);
        const double x = t->position.x, y = t->position.y;
        if (!mLayout.InContactZone(y)) continue;
        // Beyond the side walls the board's arithmetic still names a peg position; no peg
        // stands there, and a terminal pushed back by the wall must not also bounce off it.
        const ForceGeometry::NearestObstacle peg = ForceGeometry::FindNearestObstacle(mLayout, x, y);
        if (!peg.onBoard) continue;
        double cx = 0.0, cy = 0.0;
        if (!ForceGeometry::ObstacleCorrection(peg.x, peg.y, x, y, r, &cx, &cy)) continue;
        const Vector3 c(cx, cy, 0.0);
        t->displacement += c * kTerminalShare;
        if (cx == 0.0 && cy == 0.0) continue;
        // Spreading the push over the region moves the neighbourhood with the struck terminal,
        // so a single terminal is not torn out of shape against the peg.
        const Region* region = t->region;
        for (int32_t m = 0; m < region->memberCount; ++m)
            region->members[m]->displacement += c * kRegionShare;
    }
}

}  // namespace Testbed
