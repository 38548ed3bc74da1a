/*
 * Pushes bodies off a board of blades and rebuilds those that have dropped out. SetBoard computes
 * mLayout, which placement, the bottom line and the contacts all read, so it or Initialize must
 * run before the force is applied. Apply does the respawn check first and the contacts second; the
 * same two parts can also be called separately.
 */
#include "PachinkoSlicers.h"

#include <cmath>
#include <cstdlib>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreStaticGeometry.h>

#include "Body.h"
#include "LatticeLimits.h"
#include "PhysicsException.h"
#include "DemoBase.h"
#include "MeshBody.h"
#include "Terminal.h"

namespace
{
// 175 * sqrt(3) / 2: blades of adjacent rows form equilateral triangles.
const double kRowSpacing = std::sqrt(22968.75);
// Makes the push grow slowly with the region count: a count of 1 leaves it as it is, 27 multiplies
// it by about 1.64.
constexpr double kRegionCountExponent = 0.15;
}  // namespace

PachinkoSlicers::PachinkoSlicers() = default;

bool PachinkoSlicers::CheckBoardSize(double width, double height, double depth, std::string& error)
{
    return ForceGeometry::CheckBoardSize(kSpacing, kRowSpacing, width, height, depth,
                                         static_cast<double>(kMaxBoardObstacles), error);
}

void PachinkoSlicers::SetBoard(double width, double height, double depth)
{
    // The layout converts rows and columns to int; a board of billions of blades never gets there.
    std::string error;
    // Throwing before the assignment leaves the previous layout as it was.
    if (!CheckBoardSize(width, height, depth, error))
        throw Physics::PhysicsException("Slicer board: %s", error.c_str());
    mLayout = ForceGeometry::MakeBoardLayout(kSpacing, kRowSpacing, kSideWallMargin, width,
                                             height, depth);
}

void PachinkoSlicers::Initialize(DemoBase* demo, Ogre::SceneManager* sceneManager, double width,
                                 double height, double depth)
{
    mDemo = demo;
    SetBoard(width, height, depth);
    mStaticGeometry = sceneManager->createStaticGeometry("Pachinko slicers static geometry");
    // One entity serves as the pattern for all blades; it is not attached to a scene node itself.
    Ogre::Entity* blade = sceneManager->createEntity("Blade", "blades.mesh");
    const Ogre::Vector3 scale(2.0f * ForceGeometry::kObstacleRadius,
                              2.0f * ForceGeometry::kObstacleRadius,
                              static_cast<float>(mLayout.depth));
    for (const Physics::Vector3& c : ForceGeometry::ObstacleCentres(mLayout))
        mStaticGeometry->addEntity(blade, Ogre::Vector3(c.x, c.y, c.z),
                                   Ogre::Quaternion::IDENTITY, scale);
    // Static geometry casts nothing unless asked.
    mStaticGeometry->setCastShadows(true);
    // Turns the queued blades into batches, so it has to follow the loop that adds them.
    mStaticGeometry->build();
}

bool PachinkoSlicers::HasFallenOut(const Physics::Body& body) const
{
    const int total = static_cast<int>(body.terminalList.size());
    if (total == 0)
        return false;
    const int below = ForceGeometry::CountBelow(body, mLayout.BottomLine());
    // The comparison is strict: of 100 terminals, 95 below the line leave the body alone and 96
    // respawn it. The cast avoids an integer division, which would give 0 until all are below.
    return static_cast<double>(below) / total > kRespawnFraction;
}

void PachinkoSlicers::Apply(Physics::Body* body)
{
    ApplyInOrder(body);
    ApplyRest(body);
}

void PachinkoSlicers::ApplyInOrder(Physics::Body* body)
{
    // With only SetBoard called there is no demo, so nothing respawns while the contacts still
    // work.
    if (!mDemo || !HasFallenOut(*body))
        return;
    for (MeshBody* meshBody : mDemo->GetMeshBodies())
    {
        if (meshBody->body != body)
            continue;
        // Two statements fix the order of the draws; as arguments of one call they could be
        // evaluated in either order. For a layout width of 1200, a first draw of 1500 gives x =
        // 0.5 * 1000 + 100 - 500 = 100.
        const int first = std::rand();
        const int second = std::rand();
        const ForceGeometry::RespawnPose pose = ForceGeometry::MakeRespawnPose(mLayout, first, second);
        meshBody->Reload(Physics::Vector3(pose.x, pose.y, 0.0),
                         Ogre::Quaternion(Ogre::Radian(pose.angle), Ogre::Vector3::NEGATIVE_UNIT_Z));
    }
}

void PachinkoSlicers::ApplyRest(Physics::Body* body)
{
    ApplyContacts(*body);
}

void PachinkoSlicers::ApplyContacts(Physics::Body& body) const
{
    for (Physics::Terminal* t : body.terminalList)
    {
        // Corrections are computed from positions, which this loop leaves alone, so no push
        // depends on the terminals handled before it.
        t->Displacement() += ForceGeometry::WallCorrection(mLayout, t->Position());
        Physics::Vector3 push;
        if (!ForceGeometry::ObstaclePush(mLayout, t->Position(), body.terminalSpacing.x, &push))
            continue;
        const Physics::Vector3 p =
            push * std::pow(static_cast<double>(t->RegionCount()), kRegionCountExponent);
        // Neighbours get half of the push already scaled by the struck terminal's count, not by
        // their own. One that touches a blade itself gets its own push as well.
        t->Displacement() += p;
        // The blade slices through the lattice: the struck terminal takes its neighbours along.
        for (Physics::Terminal* n : t->Neighbors())
            if (n)
                n->Displacement() += p * 0.5;
    }
}
