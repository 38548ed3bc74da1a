#include "scene/CDotScene.h"

#include <cmath>
#include <memory>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreDataStream.h>
#include <OgreEntity.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <tinyxml2.h>

#include "LatticeLimits.h"
#include "Vector3.h"
#include "XmlDocument.h"
#include "forces/DragForce.h"
#include "forces/FloorForce.h"
#include "forces/GravityForce.h"
#include "forces/PachinkoPegs.h"
#include "forces/PachinkoSlicers.h"
#include "forces/PushRay.h"
#include "forces/RoomForce.h"
#include "forces/WeaponRay.h"
#include "scene/DemoSceneTarget.h"
#include "scene/SceneTarget.h"
#include "scene/SceneXml.h"

using SceneXml::FirstChild;
using SceneXml::ReadColour;
using SceneXml::ReadQuaternion;
using SceneXml::ReadVector;
using SceneXml::RequiredAttributes;

namespace
{
// The optional rotation and scale children of "meshbody" and "randomSpawnX": read, but
// identity and unit scale when absent or incomplete.
void ReadOptionalTransform(const tinyxml2::XMLElement* element, Ogre::Quaternion* rotation,
                           Ogre::Vector3* scale)
{
    *rotation = Ogre::Quaternion::IDENTITY;
    *scale = Ogre::Vector3::UNIT_SCALE;
    if (const tinyxml2::XMLElement* r = FirstChild(element, "rotation"))
        ReadQuaternion(r, rotation);
    if (const tinyxml2::XMLElement* s = FirstChild(element, "scale"))
        ReadVector(s, scale);
}

Physics::Vector3 Widen(float x, float y, float z)
{
    return Physics::Vector3(static_cast<double>(x), static_cast<double>(y),
                            static_cast<double>(z));
}
} // namespace

void CDotScene::parseDotScene(const std::string& fileName, const std::string& groupName,
                              Ogre::SceneManager* sceneMgr, Ogre::Camera* camera, DemoBase* demo,
                              Ogre::SceneNode* parentNode, const std::string& prefix)
{
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    // Not in the named group: take it from whichever group holds it. A file that is nowhere
    // raises the resource system's exception, which nothing here catches.
    std::string group = groupName;
    if (!resources.resourceExists(group, fileName))
        group = resources.findGroupContainingResource(fileName);
    Ogre::DataStreamPtr stream = resources.openResource(fileName, group);
    if (stream->size() > size_t(kMaxXmlFileBytes))
    {
        SceneXml::Log(std::string(SceneXml::kLogPrefix) + " Error: the scene file \"" + fileName + "\" holds " +
                      std::to_string(stream->size()) + " bytes, more than the limit of " +
                      std::to_string(kMaxXmlFileBytes));
        return;
    }
    const std::string text = stream->getAsString();
    stream->close();

    DemoSceneTarget target(demo);
    parseDotSceneText(text, sceneMgr, camera, &target, parentNode, prefix);
}

void CDotScene::parseDotSceneText(const std::string& text, Ogre::SceneManager* sceneMgr,
                                  Ogre::Camera* camera, SceneTarget* target,
                                  Ogre::SceneNode* parentNode, const std::string& prefix)
{
    m_sPrependNode = prefix;
    mSceneMgr = sceneMgr;
    mTarget = target;
    mCamera = camera;

    XmlDocument document;
    if (!ParseXmlText(document, text))
    {
        SceneXml::Log(std::string(SceneXml::kLogPrefix) + " The TiXmlDocument reported an error: " +
                      XmlErrorText(document));
        return;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root || std::string(root->Name()) != "scene")
    {
        SceneXml::Log(std::string(SceneXml::kLogPrefix) +
                      "Error: Invalid .scene File. Missing <scene>");
        return;
    }
    if (!parentNode)
        parentNode = mSceneMgr->getRootSceneNode();

    // A fixed order, whatever the file's: mesh bodies exist before any extra acts on them.
    if (const tinyxml2::XMLElement* e = FirstChild(root, "environment"))
        processEnvironment(e);
    if (const tinyxml2::XMLElement* nodes = FirstChild(root, "nodes"))
        if (const tinyxml2::XMLElement* e = FirstChild(nodes, "node"))
            processNode(e, parentNode);
    if (const tinyxml2::XMLElement* bodies = FirstChild(root, "meshbodies"))
        if (const tinyxml2::XMLElement* e = FirstChild(bodies, "meshbody"))
            processMeshBody(e);
    if (const tinyxml2::XMLElement* extras = FirstChild(root, "extras"))
        if (const tinyxml2::XMLElement* e = extras->FirstChildElement())
            processExtra(e);
}

void CDotScene::processEnvironment(const tinyxml2::XMLElement* element)
{
    if (const tinyxml2::XMLElement* e = FirstChild(element, "colorAmbient"))
    {
        RequiredAttributes a(e, {}, {"r", "g", "b", "a"});
        if (a.Complete())
            mSceneMgr->setAmbientLight(
                Ogre::ColourValue(a.Number("r"), a.Number("g"), a.Number("b"), a.Number("a")));
    }
    if (const tinyxml2::XMLElement* e = FirstChild(element, "skybox"))
    {
        RequiredAttributes a(e, {"material"}, {"distance"});
        // Drawn after the scene rather than first: the depth test then skips every sky pixel
        // that geometry covers, which a software rasteriser would otherwise shade in full.
        // The picture is the same.
        if (a.Complete())
            mSceneMgr->setSkyBox(true, a.Text("material"), a.Number("distance"), false,
                                 Ogre::Quaternion::IDENTITY,
                                 Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    }
    if (const tinyxml2::XMLElement* e = FirstChild(element, "camera"))
    {
        RequiredAttributes a(e, {}, {"x", "y", "z", "gx", "gy", "gz"});
        if (a.Complete() && mCamera)
        {
            mCamera->setPosition(a.Number("x"), a.Number("y"), a.Number("z"));
            mCamera->lookAt(a.Number("gx"), a.Number("gy"), a.Number("gz"));
        }
    }
}

void CDotScene::processNode(const tinyxml2::XMLElement* element, Ogre::SceneNode* parent)
{
    for (const tinyxml2::XMLElement* e = element; e; e = e->NextSiblingElement("node"))
        processOneNode(e, parent);
}

void CDotScene::processOneNode(const tinyxml2::XMLElement* element, Ogre::SceneNode* parent)
{
    RequiredAttributes a(element, {"name"});
    if (!a.Complete())
        return; // its subtree has nothing to hang from
    if (mSceneMgr->hasSceneNode(m_sPrependNode + a.Text("name")))
    {
        SceneXml::LogSkipped(element, "names a scene node that already exists");
        return;
    }
    Ogre::SceneNode* node = parent->createChildSceneNode(m_sPrependNode + a.Text("name"));

    Ogre::Vector3 v;
    Ogre::Quaternion q;
    if (const tinyxml2::XMLElement* e = FirstChild(element, "position"))
        if (ReadVector(e, &v))
            node->setPosition(v);
    if (const tinyxml2::XMLElement* e = FirstChild(element, "rotation"))
        if (ReadQuaternion(e, &q))
            node->setOrientation(q);
    if (const tinyxml2::XMLElement* e = FirstChild(element, "scale"))
        if (ReadVector(e, &v))
            node->setScale(v);

    if (const tinyxml2::XMLElement* e = FirstChild(element, "light"))
        if (Ogre::Light* light = LoadLight(e, mSceneMgr))
            node->attachObject(light);
    if (const tinyxml2::XMLElement* e = FirstChild(element, "entity"))
    {
        RequiredAttributes ea(e, {"name", "meshFile"});
        if (ea.Complete() && mSceneMgr->hasEntity(ea.Text("name")))
            SceneXml::LogSkipped(e, "names an entity that already exists");
        else if (ea.Complete())
        {
            Ogre::Entity* entity = mSceneMgr->createEntity(ea.Text("name"), ea.Text("meshFile"));
            // Scenery that encloses the light (a room) must not cast: a texture shadow has no
            // depth test, so its floor would darken everything it receives on.
            const char* casts = e->Attribute("castShadows");
            entity->setCastShadows(!(casts && std::string(casts) == "false"));
            node->attachObject(entity);
        }
    }
    if (const tinyxml2::XMLElement* e = FirstChild(element, "billboardSet"))
        processBillboardSet(e, node);
    if (const tinyxml2::XMLElement* e = FirstChild(element, "userData"))
        processUserData(e, node);

    if (const tinyxml2::XMLElement* child = FirstChild(element, "node"))
        processNode(child, node);
}

void CDotScene::processBillboardSet(const tinyxml2::XMLElement* element, Ogre::SceneNode* node)
{
    RequiredAttributes a(element, {"type", "name"}, {"width", "height"});
    if (!a.Complete())
        return;
    if (mSceneMgr->hasBillboardSet(node->getName()))
    {
        SceneXml::LogSkipped(element, "would create the billboard set \"" + node->getName() +
                                          "\", which already exists");
        return;
    }
    Ogre::BillboardSet* set = mSceneMgr->createBillboardSet(node->getName(), 20);
    // Camera-facing quads would cast shadows that swing as the camera turns.
    set->setCastShadows(false);
    set->setBillboardType(SceneXml::BillboardTypeFromText(a.Text("type")));
    set->setBillboardOrigin(SceneXml::BillboardOriginFromText(a.Text("type")));
    set->setMaterialName(a.Text("name"));
    set->setDefaultDimensions(std::trunc(a.Number("width")), std::trunc(a.Number("height")));
    set->setVisible(true);
    node->attachObject(set);

    for (const tinyxml2::XMLElement* b = FirstChild(element, "billboard"); b;
         b = b->NextSiblingElement("billboard"))
    {
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        Ogre::ColourValue colour = Ogre::ColourValue::White;
        if (const tinyxml2::XMLElement* e = FirstChild(b, "position"))
            ReadVector(e, &position);
        if (const tinyxml2::XMLElement* e = FirstChild(b, "colourDiffuse"))
            ReadColour(e, &colour);
        set->createBillboard(position, colour);
    }
}

void CDotScene::processUserData(const tinyxml2::XMLElement* element, Ogre::SceneNode* node)
{
    for (const tinyxml2::XMLElement* p = FirstChild(element, "property"); p;
         p = p->NextSiblingElement("property"))
    {
        RequiredAttributes a(p, {"name", "data", "type"});
        if (a.Complete())
            nodeProperties.push_back({node->getName(), a.Text("name"), a.Text("data"),
                                      a.Text("type")});
    }
}

void CDotScene::processMeshBody(const tinyxml2::XMLElement* element)
{
    for (const tinyxml2::XMLElement* e = element; e; e = e->NextSiblingElement("meshbody"))
    {
        RequiredAttributes a(e, {"name", "mbFile"});
        if (!a.Complete())
            continue;
        if (!MeshBodiesFit(e, 1))
            continue;
        // Without a position the body would land wherever its blueprint says; skip it instead.
        const tinyxml2::XMLElement* p = FirstChild(e, "position");
        if (!p)
        {
            SceneXml::LogMissingChild(e, "position");
            continue;
        }
        Ogre::Vector3 position;
        if (!ReadVector(p, &position))
            continue;
        Ogre::Quaternion rotation;
        Ogre::Vector3 scale;
        ReadOptionalTransform(e, &rotation, &scale);
        const char* overrideText = e->Attribute("overrideFracturingEnabled");
        const bool overrideFracturing = overrideText && std::string(overrideText) == "true";
        ++mMeshBodiesPlaced;
        mTarget->CreateMeshBody(a.Text("name"), a.Text("mbFile"), position, rotation, scale,
                                overrideFracturing);
    }
}

void CDotScene::processRandomSpawnX(const tinyxml2::XMLElement* element)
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
    const int count = a.Integer("number");
    if (count > 0 && !MeshBodiesFit(element, count))
        return;
    Ogre::Quaternion rotation;
    Ogre::Vector3 scale;
    ReadOptionalTransform(element, &rotation, &scale);

    const Ogre::Vector3 p1(pa.Number("x1"), pa.Number("y"), pa.Number("z"));
    const Ogre::Vector3 p2(pa.Number("x2"), pa.Number("y"), pa.Number("z"));
    const std::vector<Ogre::Vector3> positions =
        SceneXml::SpawnPositions(p1, p2, count);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        ++mMeshBodiesPlaced;
        mTarget->CreateMeshBody(a.Text("name") + " " + std::to_string(i + 1), a.Text("mbFile"),
                                positions[i], rotation, scale, false);
    }
}

bool CDotScene::MeshBodiesFit(const tinyxml2::XMLElement* element, long long count)
{
    if (count <= kMaxSceneMeshBodies - mMeshBodiesPlaced)
        return true;
    SceneXml::LogSkipped(element, "asks for " + std::to_string(count) + " mesh bodies; with the " +
                                      std::to_string(mMeshBodiesPlaced) +
                                      " already placed that is more than the limit of " +
                                      std::to_string(kMaxSceneMeshBodies) + " in a scene");
    return false;
}

bool CDotScene::FirstOfItsKind(const tinyxml2::XMLElement* element, const char* entityName)
{
    const std::string kind = element->Name();
    if (mBuiltOnce.count(kind))
    {
        SceneXml::LogSkipped(element, "repeats an extra that a scene holds only once");
        return false;
    }
    if (entityName && mSceneMgr->hasEntity(entityName))
    {
        SceneXml::LogSkipped(element, "would create the entity \"" + std::string(entityName) +
                                          "\", which already exists");
        return false;
    }
    mBuiltOnce.insert(kind);
    return true;
}

bool CDotScene::ReadBoard(const tinyxml2::XMLElement* element, bool pegs, double size[3])
{
    RequiredAttributes a(element, {}, {"width", "height", "depth"});
    if (!a.Complete())
        return false;
    size[0] = a.Number("width");
    size[1] = a.Number("height");
    size[2] = a.Number("depth");
    std::string error;
    const bool fits = pegs ? PachinkoPegs::CheckBoardSize(size[0], size[1], size[2], error)
                           : PachinkoSlicers::CheckBoardSize(size[0], size[1], size[2], error);
    if (!fits)
        SceneXml::LogSkipped(element, error);
    return fits && FirstOfItsKind(element, nullptr);
}

void CDotScene::processExtra(const tinyxml2::XMLElement* element)
{
    for (const tinyxml2::XMLElement* e = element; e; e = e->NextSiblingElement())
    {
        const std::string name = e->Name();
        if (name == "randomSpawnX")
        {
            processRandomSpawnX(e);
        }
        else if (name == "gravityForce")
        {
            RequiredAttributes a(e, {}, {"x", "y", "z"});
            if (a.Complete())
                mTarget->AddEnvironmentForce(
                    new GravityForce(Widen(a.Number("x"), a.Number("y"), a.Number("z"))));
        }
        else if (name == "floorForce")
        {
            RequiredAttributes a(e, {"texture"}, {"y"});
            // The ground's mesh and entity have fixed names, so a second floor would fail inside
            // the renderer with nothing to say which element asked for it.
            if (!a.Complete() || !FirstOfItsKind(e, FloorForce::kEntityName))
                continue;
            // Each force is held until the target takes it: building its renderer objects may
            // raise the renderer's exception (a mesh or material named but not provided).
            std::unique_ptr<FloorForce> floor(new FloorForce(static_cast<double>(a.Number("y"))));
            floor->Initialize(mSceneMgr, a.Text("texture"));
            mTarget->AddEnvironmentForce(floor.release());
        }
        else if (name == "roomForce")
        {
            RequiredAttributes a(e, {"mesh"}, {"x", "y", "z", "width", "height", "depth"});
            if (!a.Complete() || !FirstOfItsKind(e, RoomForce::kEntityName))
                continue;
            std::unique_ptr<RoomForce> room(new RoomForce(a.Number("x"), a.Number("y"), a.Number("z"),
                                            a.Number("width"), a.Number("height"),
                                            a.Number("depth")));
            room->Initialize(mSceneMgr, a.Text("mesh"));
            mTarget->AddEnvironmentForce(room.release());
        }
        else if (name == "flyMovement")
        {
            mTarget->EnableFlyMovement();
        }
        else if (name == "pachinkoPegs")
        {
            double size[3];
            if (!ReadBoard(e, true, size))
                continue;
            std::unique_ptr<PachinkoPegs> pegs(new PachinkoPegs());
            pegs->Initialize(mSceneMgr, size[0], size[1], size[2]);
            mTarget->AddEnvironmentForce(pegs.release());
        }
        else if (name == "pachinkoSlicers")
        {
            double size[3];
            if (!ReadBoard(e, false, size))
                continue;
            std::unique_ptr<PachinkoSlicers> slicers(new PachinkoSlicers());
            slicers->Initialize(mTarget->GetDemo(), mSceneMgr, size[0], size[1], size[2]);
            mTarget->AddEnvironmentForce(slicers.release());
        }
        else if (name == "pushRay")
        {
            std::unique_ptr<PushRay> ray(new PushRay());
            ray->Initialize(mCamera, mSceneMgr, mTarget->GetInputHandler());
            mTarget->AddEnvironmentForce(ray.release());
        }
        else if (name == "weaponRay")
        {
            std::unique_ptr<WeaponRay> ray(new WeaponRay());
            ray->Initialize(mCamera, mSceneMgr, mTarget->GetInputHandler());
            mTarget->AddEnvironmentForce(ray.release());
        }
        else if (name == "dragForce")
        {
            if (!FirstOfItsKind(e, nullptr))
                continue;
            std::unique_ptr<DragForce> drag(new DragForce());
            drag->Initialize(mTarget->GetWorld(), mCamera, mSceneMgr, mTarget->GetInputHandler());
            mTarget->AddEnvironmentForce(drag.release());
        }
    }
}
