#pragma once
// The scene file loader: reads a ".pscene" document and builds its environment, node tree
// (lights, entities, billboard sets, user data), mesh bodies and extras (forces, rows of mesh
// bodies, the fly-camera switch). One loader serves exactly one load.

#include <set>
#include <string>
#include <vector>

#include <OgrePrerequisites.h>

namespace tinyxml2
{
class XMLElement;
}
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
    void processEnvironment(const tinyxml2::XMLElement* element);
    // Handles `element` and every following "node" sibling under `parent`.
    void processNode(const tinyxml2::XMLElement* element, Ogre::SceneNode* parent);
    // Handles `element` and every following "meshbody" sibling.
    void processMeshBody(const tinyxml2::XMLElement* element);
    // Handles `element` and every following sibling element.
    void processExtra(const tinyxml2::XMLElement* element);

private:
    void processOneNode(const tinyxml2::XMLElement* element, Ogre::SceneNode* parent);
    void processBillboardSet(const tinyxml2::XMLElement* element, Ogre::SceneNode* node);
    void processUserData(const tinyxml2::XMLElement* element, Ogre::SceneNode* node);
    void processRandomSpawnX(const tinyxml2::XMLElement* element);
    // Whether `count` more mesh bodies fit the scene's limit; logs and skips the element if not.
    bool MeshBodiesFit(const tinyxml2::XMLElement* element, long long count);
    // Whether this extra, which builds renderer objects of fixed names, may be built: the first
    // of its kind, and no entity of that name yet. Logs and skips the element if not.
    bool FirstOfItsKind(const tinyxml2::XMLElement* element, const char* entityName);
    // The board of a "pachinkoPegs" or "pachinkoSlicers" element, or false with the log line.
    bool ReadBoard(const tinyxml2::XMLElement* element, bool pegs, double size[3]);

    std::vector<nodeProperty> nodeProperties;
    Ogre::Camera* mCamera = nullptr;
    Ogre::SceneManager* mSceneMgr = nullptr;
    SceneTarget* mTarget = nullptr;
    std::string m_sPrependNode;
    int mMeshBodiesPlaced = 0;
    std::set<std::string> mBuiltOnce;
};

// Creates the light a "light" element describes; null (and a log line) when it has no name.
Ogre::Light* LoadLight(const tinyxml2::XMLElement* element, Ogre::SceneManager* sceneMgr);
