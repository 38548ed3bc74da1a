#include "PachinkoPegs.h"

#include <cmath>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreStaticGeometry.h>

#include "Body.h"
#include "Terminal.h"

namespace
{
// 125 * sqrt(3) / 2: neighbouring pegs of adjacent rows form equilateral triangles.
const double kRowSpacing = std::sqrt(11718.75);
// How strongly a terminal shared by many regions is pushed; dense interiors resist more.
constexpr double kRegionCountExponent = 0.33;
}  // namespace

PachinkoPegs::PachinkoPegs() = default;

void PachinkoPegs::SetBoard(double width, double height, double depth)
{
    mLayout = ForceGeometry::MakeBoardLayout(kSpacing, kRowSpacing, 0.0, width, height, depth);
}

void PachinkoPegs::Initialize(Ogre::SceneManager* sceneManager, double width, double height,
                              double depth)
{
    SetBoard(width, height, depth);
    mStaticGeometry = sceneManager->createStaticGeometry("Pachinko pegs static geometry");
    Ogre::Entity* peg = sceneManager->createEntity("Peg", "peg.mesh");
    const Ogre::Vector3 scale(2.0f * ForceGeometry::kObstacleRadius,
                              2.0f * ForceGeometry::kObstacleRadius,
                              static_cast<float>(mLayout.depth));
    for (const Physics::Vector3& c : ForceGeometry::ObstacleCentres(mLayout))
        mStaticGeometry->addEntity(peg, Ogre::Vector3(c.x, c.y, c.z),
                                   Ogre::Quaternion::IDENTITY, scale);
    // Static geometry casts nothing unless asked.
    mStaticGeometry->setCastShadows(true);
    mStaticGeometry->build();
}

void PachinkoPegs::Apply(Physics::Body* body)
{
    // A body that leaves at the bottom comes back in one piece, at rest, a board higher.
    const double bottom = mLayout.BottomLine();
    if (ForceGeometry::CountBelow(*body, bottom) > 0)
        ForceGeometry::LiftBody(*body, mLayout.height + 100.0);

    const double r = 0.5 * body->terminalSpacing.x + ForceGeometry::kObstacleRadius;
    for (Physics::Terminal* t : body->terminalList)
    {
        t->displacement += ForceGeometry::WallCorrection(mLayout, t->position);
        const double x = t->position.x, y = t->position.y;
        if (!mLayout.InContactZone(y))
            continue;
        const ForceGeometry::NearestObstacle peg = ForceGeometry::FindNearestObstacle(mLayout, x, y);
        double cx = 0.0, cy = 0.0;
        if (!ForceGeometry::ObstacleCorrection(peg.x, peg.y, x, y, r, &cx, &cy))
            continue;
        const double weight = std::pow(static_cast<double>(t->regionCount), kRegionCountExponent);
        t->displacement += Physics::Vector3(cx, cy, 0.0) * weight;
    }
}
