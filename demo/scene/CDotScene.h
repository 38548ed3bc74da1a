#pragma once
// The scene file loader: reads a ".pscene" document and builds its environment, node tree
// (lights, entities, billboard sets, user data), mesh bodies and extras (forces, rows of mesh
// bodies, the fly-camera switch). One loader serves exactly one load.

#include <string>
#include <vector>

#include <OgrePrerequisites.h>

class TiXmlElement;
class DemoBase;
class SceneTarget;

// One user-data property of a scene node, as written in the file.
struct nodeProperty
{
    std::string nodeName;
    std::string propertyNm;
    std::string valueName;
    std::string typeName;
};

class CDotScene
{
public:
    CDotScene() = default;
    virtual ~CDotScene() = default;

    // Loads the scene file `fileName` from resource group `groupName` (other groups are searched
    // when it is not there) and hands mesh bodies and forces to `demo`. A null parent means the
    // scene manager's root node; every scene node name gets `prefix` in front.
    void parseDotScene(const std::string& fileName, const std::string& groupName,
                       Ogre::SceneManager* sceneMgr, Ogre::Camera* camera, DemoBase* demo,
                       Ogre::SceneNode* parentNode = nullptr, const std::string& prefix = "");

    // The same from a document already in memory, with any receiver for mesh bodies and forces.
    void parseDotSceneText(const std::string& text, Ogre::SceneManager* sceneMgr,
                           Ogre::Camera* camera, SceneTarget* target,
                           Ogre::SceneNode* parentNode = nullptr, const std::string& prefix = "");

    const std::vector<nodeProperty>& Properties() const { return nodeProperties; }

protected:
    void processEnvironment(const TiXmlElement* element);
    // Handles `element` and every following "node" sibling under `parent`.
    void processNode(const TiXmlElement* element, Ogre::SceneNode* parent);
    // Handles `element` and every following "meshbody" sibling.
    void processMeshBody(const TiXmlElement* element);
    // Handles `element` and every following sibling element.
    void processExtra(const TiXmlElement* element);

private:
    void processOneNode(const TiXmlElement* element, Ogre::SceneNode* parent);
    void processBillboardSet(const TiXmlElement* element, Ogre::SceneNode* node);
    void processUserData(const TiXmlElement* element, Ogre::SceneNode* node);
    void processRandomSpawnX(const TiXmlElement* element);

    std::vector<nodeProperty> nodeProperties;
    Ogre::Camera* mCamera = nullptr;
    Ogre::SceneManager* mSceneMgr = nullptr;
    SceneTarget* mTarget = nullptr;
    std::string m_sPrependNode;
};

// Creates the light a "light" element describes; null (and a log line) when it has no name.
Ogre::Light* LoadLight(const TiXmlElement* element, Ogre::SceneManager* sceneMgr);
