/*
 * Checks a requested board size, turns it into a peg layout and bakes that layout into one static
 * batch. SetBoard does the arithmetic without touching the renderer, so a layout can be had with
 * no scene; Initialize runs it first because the batch is built from the stored mLayout.
 */
#include "frame/forces/PegBoard.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreStaticGeometry.h>

#include "LatticeLimits.h"
#include "PhysicsException.h"

bool PegBoard::CheckBoardSize(double width, double height, double depth, std::string& error)
{
    return ForceGeometry::CheckBoardSize(kSpacing, ForceGeometry::PegRowSpacing(), width, height,
                                         depth, static_cast<double>(kMaxBoardObstacles), error);
}

void PegBoard::SetBoard(double width, double height, double depth)
{
    // The layout converts rows and columns to int; a board of billions of pegs never gets there.
    std::string error;
    // The throw comes before mLayout is assigned, so a refused size leaves the previous layout as
    // it was.
    if (!CheckBoardSize(width, height, depth, error))
        throw Physics::PhysicsException("Peg board: %s", error.c_str());
    mLayout = ForceGeometry::MakePegBoardLayout(width, height, depth);
}

void PegBoard::Initialize(Ogre::SceneManager* sceneManager, double width, double height,
                          double depth)
{
    SetBoard(width, height, depth);
    mStaticGeometry = BuildPegBoard(sceneManager, mLayout);
}

Ogre::StaticGeometry* BuildPegBoard(Ogre::SceneManager* sceneManager,
                                    const ForceGeometry::BoardLayout& layout)
{
    Ogre::StaticGeometry* geometry =
        sceneManager->createStaticGeometry("Pachinko pegs static geometry");
    // One entity serves as the pattern for every peg; it is never attached to a scene node itself.
    Ogre::Entity* peg = sceneManager->createEntity("Peg", "peg.mesh");
    const Ogre::Vector3 scale(2.0f * ForceGeometry::kObstacleRadius,
                              2.0f * ForceGeometry::kObstacleRadius,
                              static_cast<float>(layout.depth));
    for (const Physics::Vector3& c : ForceGeometry::ObstacleCentres(layout))
        geometry->addEntity(peg, Ogre::Vector3(c.x, c.y, c.z), Ogre::Quaternion::IDENTITY, scale);
    // Static geometry casts nothing unless asked.
    geometry->setCastShadows(true);
    // addEntity only queues pegs, so build() has to follow the loop.
    geometry->build();
    return geometry;
}
