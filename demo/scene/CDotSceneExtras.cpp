// The children of a scene file's "extras": environment forces, interactive rays, pachinko boards,
// rows of mesh bodies and the fly-camera switch, each built by the function its element name
// selects.

#include "scene/CDotScene.h"

#include <memory>
#include <string>
#include <vector>

#include <OgreSceneManager.h>
#include <tinyxml2.h>

#include "DemoBase.h"
#include "Vector3.h"
#include "forces/DemoForces.h"
#include "forces/FloorForce.h"
#include "forces/PachinkoSlicers.h"
#include "forces/RoomForce.h"
#include "forces/WeaponRay.h"
#include "scene/SceneTarget.h"
#include "scene/SceneXml.h"

using SceneXml::FirstChild;
using SceneXml::RequiredAttributes;

// Every element name "extras" may hold. Names are matched exactly; any other name does nothing.
const CDotScene::Extra CDotScene::kExtras[] = {
    {"randomSpawnX", &CDotScene::BuildRandomSpawnX},
    {"pachinkoPegs", &CDotScene::BuildPachinkoPegs},
    {"pachinkoSlicers", &CDotScene::BuildPachinkoSlicers},
    {"gravityForce", &CDotScene::BuildGravityForce},
    {"pushRay", &CDotScene::BuildPushRay},
    {"weaponRay", &CDotScene::BuildWeaponRay},
    {"dragForce", &CDotScene::BuildDragForce},
    {"floorForce", &CDotScene::BuildFloorForce},
    {"roomForce", &CDotScene::BuildRoomForce},
    {"flyMovement", &CDotScene::BuildFlyMovement},
};

namespace
{
// The readers return single precision, so a scene value such as 0.1 arrives as 0.100000001; the
// casts keep that value and add no accuracy.
Physics::Vector3 Widen(float x, float y, float z)
{
    return Physics::Vector3(static_cast<double>(x), static_cast<double>(y),
                            static_cast<double>(z));
}

// Each force is held until the target takes it: building its renderer objects may raise the
// renderer's exception (a mesh or material named but not provided), and the force must not leak
// with it.
template <class Force> void HandOver(SceneTarget* target, std::unique_ptr<Force> force)
{
    // release() gives up ownership before the call starts, so from here the target alone answers
    // for the force.
    target->AddEnvironmentForce(force.release());
}
} // namespace

// Walks from the given element through its following siblings, so the caller passes the first
// child; null does nothing. A builder that rejects its element just returns, and the walk goes on
// to the next one.
void CDotScene::processExtra(const tinyxml2::XMLElement* element)
{
    for (const tinyxml2::XMLElement* e = element; e; e = e->NextSiblingElement())
    {
        // Held as a std::string so that the comparison below is by text and not by pointer.
        const std::string name = e->Name();
        for (const Extra& extra : kExtras)
            if (name == extra.elementName)
            {
                (this->*extra.build)(e);
                // The table's names are distinct, so nothing after a match could apply.
                break;
            }
    }
}

// Nothing here is random: the bodies stand at even steps on the line from x1 to x2, sharing one y
// and z. With x1=0, x2=40 and number=3 they land at x = 10, 20 and 30.
void CDotScene::BuildRandomSpawnX(const tinyxml2::XMLElement* element)
{
    RequiredAttributes a(element, {"name", "mbFile", "number"});
    if (!a.Complete())
        return;
    const tinyxml2::XMLElement* p = FirstChild(element, "position");
    if (!p)
    {
        SceneXml::LogMissingChild(element, "position");
        return;
    }
    RequiredAttributes pa(p, {}, {"x1", "x2", "y", "z"});
    if (!pa.Complete())
        return;
    // Text without a number reads as 0. Zero or a negative count skips the fit check and gives an
    // empty position list, so no body is made and nothing is logged.
    const int count = a.Integer("number");
    // Asked once for the whole row before the first body is made, so a refusal never leaves part
    // of a row behind.
    if (count > 0 && !MeshBodiesFit(element, count))
        return;
    Ogre::Quaternion rotation;
    Ogre::Vector3 scale;
    SceneXml::ReadOptionalTransform(element, &rotation, &scale);

    const Ogre::Vector3 p1(pa.Number("x1"), pa.Number("y"), pa.Number("z"));
    const Ogre::Vector3 p2(pa.Number("x2"), pa.Number("y"), pa.Number("z"));
    const std::vector<Ogre::Vector3> positions = SceneXml::SpawnPositions(p1, p2, count);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // Counted before creation, so a body whose creation throws is still included.
        ++mMeshBodiesPlaced;
        // Numbered from 1 to keep the names within a row distinct: name "box" gives "box 1", "box
        // 2" and so on.
        mTarget->CreateMeshBody(a.Text("name") + " " + std::to_string(i + 1), a.Text("mbFile"),
                                positions[i], rotation, scale, false);
    }
}

// ReadBoard has already logged any refusal and, on success, recorded the kind. An exception from
// Initialize therefore leaves the kind marked as built.
void CDotScene::BuildPachinkoPegs(const tinyxml2::XMLElement* element)
{
    double size[3];
    if (!ReadBoard(element, &PachinkoPegs::CheckBoardSize, size))
        return;
    std::unique_ptr<PachinkoPegs> pegs(new PachinkoPegs());
    pegs->Initialize(mSceneMgr, size[0], size[1], size[2]);
    HandOver(mTarget, std::move(pegs));
}

// Follows the same steps as the pegs, but with the slicers' own size limits and with the demo
// passed to Initialize. Pegs and slicers are recorded under different element names, so one scene
// may hold both.
void CDotScene::BuildPachinkoSlicers(const tinyxml2::XMLElement* element)
{
    double size[3];
    if (!ReadBoard(element, &PachinkoSlicers::CheckBoardSize, size))
        return;
    std::unique_ptr<PachinkoSlicers> slicers(new PachinkoSlicers());
    slicers->Initialize(mTarget->GetDemo(), mSceneMgr, size[0], size[1], size[2]);
    HandOver(mTarget, std::move(slicers));
}

// There is no FirstOfItsKind call, so repeated elements each add a force of their own.
void CDotScene::BuildGravityForce(const tinyxml2::XMLElement* element)
{
    RequiredAttributes a(element, {}, {"x", "y", "z"});
    if (a.Complete())
        HandOver(mTarget, std::make_unique<GravityForce>(
                              Widen(a.Number("x"), a.Number("y"), a.Number("z"))));
}

void CDotScene::BuildPushRay(const tinyxml2::XMLElement* /*element*/)
{
    std::unique_ptr<PushRay> ray(new PushRay());
    ray->Initialize(mCamera, mTarget->GetInputHandler());
    HandOver(mTarget, std::move(ray));
}

void CDotScene::BuildWeaponRay(const tinyxml2::XMLElement* /*element*/)
{
    std::unique_ptr<WeaponRay> ray(new WeaponRay());
    ray->Initialize(mCamera, mSceneMgr, mTarget->GetInputHandler());
    // The callback keeps the raw demo pointer, so the demo must live as long as the ray can
    // report. A target without a demo leaves the ray with no report set.
    if (DemoBase* demo = mTarget->GetDemo())
        ray->SetCutReport([demo](const char* line) { demo->ShowMessage(line); });
    HandOver(mTarget, std::move(ray));
}

void CDotScene::BuildDragForce(const tinyxml2::XMLElement* element)
{
    // Drag has no fixed entity name to check, so null limits the test to repeated elements.
    if (!FirstOfItsKind(element, nullptr))
        return;
    std::unique_ptr<DragForce> drag(new DragForce());
    drag->Initialize(mCamera, mTarget->GetInputHandler(), mTarget->GetWorld(), mSceneMgr);
    HandOver(mTarget, std::move(drag));
}

void CDotScene::BuildFloorForce(const tinyxml2::XMLElement* element)
{
    // Attributes are checked before the kind is recorded, so an incomplete floor does not use up
    // the single place and a later complete one can still be built.
    RequiredAttributes a(element, {"texture"}, {"y"});
    // The ground's mesh and entity have fixed names, so a second floor would fail inside the
    // renderer with nothing to say which element asked for it.
    if (!a.Complete() || !FirstOfItsKind(element, FloorForce::kEntityName))
        return;
    std::unique_ptr<FloorForce> floor(new FloorForce(static_cast<double>(a.Number("y"))));
    floor->Initialize(mSceneMgr, a.Text("texture"));
    HandOver(mTarget, std::move(floor));
}

void CDotScene::BuildRoomForce(const tinyxml2::XMLElement* element)
{
    // By the time the constructor runs all six numbers are known to be finite, though zero and
    // negative sizes pass this check.
    RequiredAttributes a(element, {"mesh"}, {"x", "y", "z", "width", "height", "depth"});
    if (!a.Complete() || !FirstOfItsKind(element, RoomForce::kEntityName))
        return;
    std::unique_ptr<RoomForce> room(new RoomForce(a.Number("x"), a.Number("y"), a.Number("z"),
                                                  a.Number("width"), a.Number("height"),
                                                  a.Number("depth")));
    room->Initialize(mSceneMgr, a.Text("mesh"));
    HandOver(mTarget, std::move(room));
}

void CDotScene::BuildFlyMovement(const tinyxml2::XMLElement* /*element*/)
{
    mTarget->EnableFlyMovement();
}

// Not a plain query: success records the element name. Call it last, after every other check, or a
// rejected element would block a valid one that follows.
bool CDotScene::FirstOfItsKind(const tinyxml2::XMLElement* element, const char* entityName)
{
    const std::string kind = element->Name();
    if (mBuiltOnce.count(kind))
    {
        SceneXml::LogSkipped(element, "repeats an extra that a scene holds only once");
        return false;
    }
    // Catches an entity of this name that came from elsewhere in the scene, which mBuiltOnce knows
    // nothing about.
    if (entityName && mSceneMgr->hasEntity(entityName))
    {
        SceneXml::LogSkipped(element, "would create the entity \"" + std::string(entityName) +
                                          "\", which already exists");
        return false;
    }
    mBuiltOnce.insert(kind);
    return true;
}

// Checks run in the order attributes, size limits, kind, so a board of bad size leaves the place
// free for another. The size array may already be filled when this returns false; callers must
// then ignore it.
bool CDotScene::ReadBoard(const tinyxml2::XMLElement* element, BoardSizeCheck checkSize,
                          double size[3])
{
    RequiredAttributes a(element, {}, {"width", "height", "depth"});
    if (!a.Complete())
        return false;
    size[0] = a.Number("width");
    size[1] = a.Number("height");
    size[2] = a.Number("depth");
    std::string error;
    // The error text is placed between the element's description and "; the element is skipped",
    // so a check must word it to read on from the element.
    if (!checkSize(size[0], size[1], size[2], error))
    {
        SceneXml::LogSkipped(element, error);
        return false;
    }
    return FirstOfItsKind(element, nullptr);
}
