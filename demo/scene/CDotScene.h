#pragma once
// The scene file loader: reads a ".pscene" document and builds its environment, node tree
// (lights, entities, billboard sets, user data), mesh bodies and extras (forces, rows of mesh
// bodies, the fly-camera switch).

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
    std::string propertyName;
    std::string valueName;  // the "data" text
    std::string typeName;
};

// One loader serves one scene: the limits it keeps (mesh bodies placed, extras a scene holds
// only once) count every element it has built, and the property list keeps growing, so a second
// load through the same loader is judged against the first. Make a fresh loader for a fresh
// scene.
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

    const std::vector<nodeProperty>& Properties() const { return mNodeProperties; }

protected:
    void processEnvironment(const tinyxml2::XMLElement* element);
    // Handles `element` and every following "node" sibling under `parent`.
    void processNode(const tinyxml2::XMLElement* element, Ogre::SceneNode* parent);
    // Handles `element` and every following "meshbody" sibling.
    void processMeshBody(const tinyxml2::XMLElement* element);
    // Handles `element` and every following sibling element, each by the builder its name
    // selects in the extras table (CDotSceneExtras.cpp); names not in the table do nothing.
    void processExtra(const tinyxml2::XMLElement* element);

private:
    void processOneNode(const tinyxml2::XMLElement* element, Ogre::SceneNode* parent);
    void processBillboardSet(const tinyxml2::XMLElement* element, Ogre::SceneNode* node);
    void processUserData(const tinyxml2::XMLElement* element, Ogre::SceneNode* node);

    // Builders of the extras, one per element name: each reads its element and hands what it
    // builds to the target, or logs why it skips the element.
    using ExtraBuilder = void (CDotScene::*)(const tinyxml2::XMLElement* element);
    struct Extra
    {
        const char* elementName;
        ExtraBuilder build;
    };
    static const Extra kExtras[];
    void BuildRandomSpawnX(const tinyxml2::XMLElement* element);
    void BuildPachinkoPegs(const tinyxml2::XMLElement* element);
    void BuildPachinkoSlicers(const tinyxml2::XMLElement* element);
    void BuildGravityForce(const tinyxml2::XMLElement* element);
    void BuildPushRay(const tinyxml2::XMLElement* element);
    void BuildWeaponRay(const tinyxml2::XMLElement* element);
    void BuildDragForce(const tinyxml2::XMLElement* element);
    void BuildFloorForce(const tinyxml2::XMLElement* element);
    void BuildRoomForce(const tinyxml2::XMLElement* element);
    void BuildFlyMovement(const tinyxml2::XMLElement* element);

    // Whether `count` more mesh bodies fit the scene's limit; logs and skips the element if not.
    bool MeshBodiesFit(const tinyxml2::XMLElement* element, long long count);
    // Whether this extra, which builds renderer objects of fixed names, may be built: the first
    // of its kind, and no entity of that name yet. Logs and skips the element if not.
    bool FirstOfItsKind(const tinyxml2::XMLElement* element, const char* entityName);
    // The width, height and depth of a board element, once `checkSize` (the board's own check)
    // accepts them and no board of that kind was built; false with the log line otherwise.
    using BoardSizeCheck = bool (*)(double width, double height, double depth, std::string& error);
    bool ReadBoard(const tinyxml2::XMLElement* element, BoardSizeCheck checkSize, double size[3]);

    std::vector<nodeProperty> mNodeProperties;
    Ogre::Camera* mCamera = nullptr;
    Ogre::SceneManager* mSceneMgr = nullptr;
    SceneTarget* mTarget = nullptr;
    std::string mNamePrefix;  // in front of every scene node name, at every level
    int mMeshBodiesPlaced = 0;
    std::set<std::string> mBuiltOnce;  // element names of the once-only extras built so far
};

// Creates the light a "light" element describes; null (and a log line) when it has no name.
Ogre::Light* LoadLight(const tinyxml2::XMLElement* element, Ogre::SceneManager* sceneMgr);
