#pragma once
// A pachinko board of wider-spaced blades. A struck terminal drags its lattice neighbours
// along, and a body that has almost entirely fallen out at the bottom is rebuilt above the
// board at a random place and angle.

#include "EnvironmentForce.h"
#include "forces/DemoForceGeometry.h"

#include <string>

namespace Ogre
{
class SceneManager;
class StaticGeometry;
}
class DemoBase;

class PachinkoSlicers : public Physics::EnvironmentForce
{
public:
    static constexpr double kSpacing = 175.0;
    static constexpr double kSideWallMargin = 10.0;
    // Share of a body's terminals that must be below the bottom line before it respawns.
    static constexpr double kRespawnFraction = 0.95;

    PachinkoSlicers();

    // Builds the board as one static batch of "blades.mesh"; the demo supplies the mesh bodies
    // to respawn. The batch name is fixed: one slicer board per scene.
    void Initialize(DemoBase* demo, Ogre::SceneManager* sceneManager, double width, double height,
                    double depth);

    // Computes the board layout alone; Initialize does this before placing the obstacles.
    // Raises PhysicsException for a size CheckBoardSize refuses.
    void SetBoard(double width, double height, double depth);

    // False, with the reason, for a negative size or a board of more than kMaxBoardObstacles.
    static bool CheckBoardSize(double width, double height, double depth, std::string& error);

    // The respawn check draws random numbers, so it meets the bodies in their order; the
    // blade contacts touch only the body they are given and go side by side.
    void Apply(Physics::Body* body) override;
    bool AppliesConcurrently() const override { return true; }
    bool HasPartInOrder() const override { return true; }
    void ApplyInOrder(Physics::Body* body) override;
    void ApplyRest(Physics::Body* body) override;

    const ForceGeometry::BoardLayout& Layout() const { return mLayout; }

    // Blade contacts and wall corrections of one body, without the respawn check.
    void ApplyContacts(Physics::Body& body) const;

    // True when more than 95 % of the body's terminals are below the bottom line.
    bool HasFallenOut(const Physics::Body& body) const;

private:
    ForceGeometry::BoardLayout mLayout;
    Ogre::StaticGeometry* mStaticGeometry = nullptr;
    DemoBase* mDemo = nullptr;
};
