/*
 * Builds an Ogre scene from XML: parseDotScene finds the file, checks its size and hands the text
 * to parseDotSceneText, which stores the receivers in members and walks the sections. Nodes go
 * depth-first straight into the scene manager, while mesh bodies go to the target. An element that
 * lacks a required attribute is passed over and the walk goes on, so one bad entry does not stop
 * the load. The count of placed mesh bodies carries over from element to element and from call to
 * call.
 */
#include "scene/CDotScene.h"

#include <cmath>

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
#include "XmlDocument.h"
#include "scene/DemoSceneTarget.h"
#include "scene/SceneTarget.h"
#include "scene/SceneXml.h"

using SceneXml::FirstChild;
using SceneXml::ReadColour;
using SceneXml::ReadQuaternion;
using SceneXml::ReadVector;
using SceneXml::RequiredAttributes;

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
    // Checked before the text is read, so an oversized file is never copied into memory or parsed.
    if (stream->size() > size_t(kMaxXmlFileBytes))
    {
        SceneXml::Log(std::string(SceneXml::kLogPrefix) + " Error: the scene file \"" + fileName + "\" holds " +
                      std::to_string(stream->size()) + " bytes, more than the limit of " +
                      std::to_string(kMaxXmlFileBytes));
        return;
    }
    // The text is a full copy, so the stream can be closed before parsing starts.
    const std::string text = stream->getAsString();
    stream->close();

    // This target lives only until the call returns, while mTarget goes on holding its address.
    // Nothing may use mTarget outside a parse; the next parse sets it again.
    DemoSceneTarget target(demo);
    parseDotSceneText(text, sceneMgr, camera, &target, parentNode, prefix);
}

void CDotScene::parseDotSceneText(const std::string& text, Ogre::SceneManager* sceneMgr,
                                  Ogre::Camera* camera, SceneTarget* target,
                                  Ogre::SceneNode* parentNode, const std::string& prefix)
{
    // The process methods take only an element and read the rest from these members, so they must
    // be set before the first section is handled.
    mNamePrefix = prefix;
    mSceneMgr = sceneMgr;
    mTarget = target;
    mCamera = camera;

    // The document owns every element the walk visits, so no element pointer may be kept after
    // this method returns.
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
    // Only the first "node" is looked up here, since processNode steps through its siblings
    // itself. The mesh bodies and extras below work the same way.
    if (const tinyxml2::XMLElement* nodes = FirstChild(root, "nodes"))
        if (const tinyxml2::XMLElement* e = FirstChild(nodes, "node"))
            processNode(e, parentNode);
    if (const tinyxml2::XMLElement* bodies = FirstChild(root, "meshbodies"))
        if (const tinyxml2::XMLElement* e = FirstChild(bodies, "meshbody"))
            processMeshBody(e);
    // Extras are told apart by element name, so the first child is taken whatever it is called.
    if (const tinyxml2::XMLElement* extras = FirstChild(root, "extras"))
        if (const tinyxml2::XMLElement* e = extras->FirstChildElement())
            processExtra(e);
}

void CDotScene::processEnvironment(const tinyxml2::XMLElement* element)
{
    if (const tinyxml2::XMLElement* e = FirstChild(element, "colorAmbient"))
    {
        // The first list names attributes read as text, the second those read as numbers. The
        // values are used only once Complete() confirms them.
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
            // The position has to be set first, because lookAt works out the direction from where
            // the camera stands at that moment.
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
    // Ogre throws on a duplicate node name, so the prefixed name is tested first. Skipping here
    // drops the children too: with prefix "a_" and an existing "a_lamp", a second "lamp" loses its
    // whole subtree.
    if (mSceneMgr->hasSceneNode(mNamePrefix + a.Text("name")))
    {
        SceneXml::LogSkipped(element, "names a scene node that already exists");
        return;
    }
    Ogre::SceneNode* node = parent->createChildSceneNode(mNamePrefix + a.Text("name"));

    // v serves both position and scale. Each setter runs only after a successful read, so a
    // missing or unreadable child leaves the node's default and never applies the other child's
    // value.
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
        // Entity names are used without mNamePrefix, unlike node names, so they must be unique in
        // the whole scene manager. If the name is taken, only the entity is left out; the node and
        // its children are still built.
        RequiredAttributes ea(e, {"name", "meshFile"});
        if (ea.Complete() && mSceneMgr->hasEntity(ea.Text("name")))
            SceneXml::LogSkipped(e, "names an entity that already exists");
        else if (ea.Complete())
        {
            Ogre::Entity* entity = mSceneMgr->createEntity(ea.Text("name"), ea.Text("meshFile"));
            // Scenery that encloses the light (a room) must not cast: a texture shadow has no
            // depth test, so its floor would darken everything it receives on.
            const char* casts = e->Attribute("castShadows");
            // Only the exact text "false" turns shadows off; a missing attribute, "False" or "0"
            // leaves them on.
            entity->setCastShadows(!(casts && std::string(casts) == "false"));
            node->attachObject(entity);
        }
    }
    if (const tinyxml2::XMLElement* e = FirstChild(element, "billboardSet"))
        processBillboardSet(e, node);
    if (const tinyxml2::XMLElement* e = FirstChild(element, "userData"))
        processUserData(e, node);

    // The recursion passes the new node as parent, so the children's transforms are relative to
    // it. Depth follows the nesting in the file.
    if (const tinyxml2::XMLElement* child = FirstChild(element, "node"))
        processNode(child, node);
}

void CDotScene::processBillboardSet(const tinyxml2::XMLElement* element, Ogre::SceneNode* node)
{
    RequiredAttributes a(element, {"type", "name"}, {"width", "height"});
    if (!a.Complete())
        return;
    // The set is named after its node, prefix included, and the "name" attribute supplies the
    // material instead. That is why the clash is tested on the node's name.
    if (mSceneMgr->hasBillboardSet(node->getName()))
    {
        SceneXml::LogSkipped(element, "would create the billboard set \"" + node->getName() +
                                          "\", which already exists");
        return;
    }
    // 20 is the starting pool size; Ogre's billboard sets grow by default when more are added.
    Ogre::BillboardSet* set = mSceneMgr->createBillboardSet(node->getName(), 20);
    // Camera-facing quads would cast shadows that swing as the camera turns.
    set->setCastShadows(false);
    // The one "type" text selects both the billboard type and the origin.
    set->setBillboardType(SceneXml::BillboardTypeFromText(a.Text("type")));
    set->setBillboardOrigin(SceneXml::BillboardOriginFromText(a.Text("type")));
    set->setMaterialName(a.Text("name"));
    // Fractions are cut off toward zero, so a width of 10.9 becomes 10.
    set->setDefaultDimensions(std::trunc(a.Number("width")), std::trunc(a.Number("height")));
    set->setVisible(true);
    node->attachObject(set);

    for (const tinyxml2::XMLElement* b = FirstChild(element, "billboard"); b;
         b = b->NextSiblingElement("billboard"))
    {
        // Without a position child the billboard sits at the node's origin, and without a colour
        // child it is white.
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
        // Properties are stored as plain text under the node's prefixed name; nothing here
        // interprets the type. Duplicates are kept, in file order.
        RequiredAttributes a(p, {"name", "data", "type"});
        if (a.Complete())
            mNodeProperties.push_back({node->getName(), a.Text("name"), a.Text("data"),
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
        // Tested per element, so once the limit is reached each further mesh body is logged and
        // skipped while those already placed stay.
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
        SceneXml::ReadOptionalTransform(e, &rotation, &scale);
        const char* overrideText = e->Attribute("overrideFracturingEnabled");
        // A missing attribute or any text other than "true" counts as no override.
        const bool overrideFracturing = overrideText && std::string(overrideText) == "true";
        // Counted only after the last check that can skip the element, so a skipped one takes no
        // room from the limit.
        ++mMeshBodiesPlaced;
        mTarget->CreateMeshBody(a.Text("name"), a.Text("mbFile"), position, rotation, scale,
                                overrideFracturing);
    }
}

bool CDotScene::MeshBodiesFit(const tinyxml2::XMLElement* element, long long count)
{
    // Comparing with the room left avoids adding to count, which could overflow for a huge value.
    // If the limit were 100 with 98 placed, a count of 2 would pass and 3 would fail. Nothing is
    // reserved here: the caller raises mMeshBodiesPlaced itself.
    if (count <= kMaxSceneMeshBodies - mMeshBodiesPlaced)
        return true;
    SceneXml::LogSkipped(element, "asks for " + std::to_string(count) + " mesh bodies; with the " +
                                      std::to_string(mMeshBodiesPlaced) +
                                      " already placed that is more than the limit of " +
                                      std::to_string(kMaxSceneMeshBodies) + " in a scene");
    return false;
}
