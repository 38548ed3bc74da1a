#include "PachinkoPegs.h"

#include "frame/forces/PegBoardScene.h"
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

    for (Terminal* t : body.terminalList) {
        t->displacement += ForceGeometry::WallCorrection(mLayout, t->position);
        Vector3 c;
        if (!ForceGeometry::ObstaclePush(mLayout, t->position, body.terminalSpacing.x, &c)) continue;
        t->displacement += c * kTerminalShare;
        if (c.x == 0.0 && c.y == 0.0) continue;
        // Spreading the push over the region moves the neighbourhood with the struck terminal,
        // so a single terminal is not torn out of shape against the peg.
        const Region* region = t->region;
        for (int32_t m = 0; m < region->memberCount; ++m)
            region->members[m]->displacement += c * kRegionShare;
    }
}

}  // namespace Testbed
