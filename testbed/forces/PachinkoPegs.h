#pragma once
// The testbed's peg board: the same staggered pegs, walls and contacts as the demo's, but a
// struck terminal takes its whole region along instead of being pushed by its region count.

#include "pachinko/BoardGeometry.h"
#include "testbed/engine/EnvironmentForce.h"

namespace Ogre {
class SceneManager;
class StaticGeometry;
}  // namespace Ogre

namespace Testbed {

class PachinkoPegs : public EnvironmentForce {
public:
    // Share of a peg contact's correction the struck terminal takes alone; every member of its
    // region, the terminal included, takes the rest, so the terminal moves by the full amount.
    static constexpr double kTerminalShare = 0.25;
    static constexpr double kRegionShare = 0.75;

    // Builds the board of the given size (width and height rounded up to whole spacings) as
    // one static batch of "peg.mesh". The batch name is fixed: one peg board per scene.
    void Initialize(Ogre::SceneManager* sceneManager, double width, double height, double depth);

    // Computes the board layout alone; Initialize does this before placing the pegs.
    void SetBoard(double width, double height, double depth);

    // Brings a fallen body back to the top at rest, keeps terminals between the walls and
    // pushes terminals out of the pegs they overlap.
    void Apply(Body& body) override;
    // Touches only the body it is given: bodies may take it side by side.
    bool AppliesConcurrently() const override { return true; }

    const ForceGeometry::BoardLayout& Layout() const { return mLayout; }

private:
    ForceGeometry::BoardLayout mLayout;
    Ogre::StaticGeometry* mStaticGeometry = nullptr;
};

}  // namespace Testbed
