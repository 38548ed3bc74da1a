/*
 * Builds what the scene tests stand on: bodies with terminals at chosen places, and a renderer
 * that runs without a window. The renderer root is created once per process and shared, while each
 * HeadlessScene makes its own scene manager and camera on top of it. A scene listens to the
 * default log from the end of its constructor until its destructor, and CountLogLines searches
 * what it gathered.
 */
#include "SceneTestSupport.h"

#include <OgreCamera.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgrePlane.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

namespace scene_test
{
std::unique_ptr<Physics::Body> MakeLooseBody(const std::vector<Physics::Vector3>& positions)
{
    // A row of cells, built, then every terminal moved to its place and given no velocity.
    auto body = std::make_unique<Physics::Body>();
    const int count = static_cast<int>(positions.size());
    body->SetDimensions(count, 1, 1);
    for (int i = 0; i < count; ++i)
        body->terminalGrid[i][0][0] = true;
    body->Build();
    for (size_t n = 0; n < positions.size(); ++n)
    {
        // The row runs along x with no gaps, so terminal n is cell n and matches positions[n].
        Physics::Terminal& t = body->terminals[n];
        t.Position() = positions[n];
        t.PreviousPosition() = positions[n];
        // Equal current and previous positions mean zero velocity; the flag marks the previous one
        // as valid.
        t.HasPreviousPosition() = true;
    }
    return body;
}

Ogre::Root* HeadlessRoot()
{
    if (Ogre::Root* existing = Ogre::Root::getSingletonPtr())
        return existing;
    // Logs go to memory only, so test runs leave no files behind.
    Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr();
    // The log manager has to exist before the root, which would otherwise create its own with a
    // log file.
    if (!logs)
        logs = new Ogre::LogManager();
    logs->createLog("scene_tests.log", true, false, true);
    Ogre::Root* root = new Ogre::Root("", "", "");
    // The buffer manager registers itself as a singleton, so the pointer is not kept. Meshes need
    // it for their buffers, as no render system is there to supply one.
    new Ogre::DefaultHardwareBufferManager();
    Ogre::MaterialManager::getSingleton().initialise();
    return root;
}

HeadlessScene::HeadlessScene()
{
    Ogre::Root* root = HeadlessRoot();
    mSceneManager = root->createSceneManager();
    mCamera = mSceneManager->createCamera("PlayerCam");
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    // The mesh manager outlives the fixture, so a second scene finds the plane already there;
    // creating the same name again would throw.
    if (!meshes.resourceExists("box.mesh"))
        meshes.createPlane("box.mesh", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
                           Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 10, 10);
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this);
}

HeadlessScene::~HeadlessScene()
{
    // The log outlives this object and would call a dead listener if it stayed registered.
    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this);
    Ogre::Root::getSingleton().destroySceneManager(mSceneManager);
    // The floor's ground mesh has a fixed name; the next test makes its own.
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    if (meshes.resourceExists("Ground"))
        meshes.remove("Ground", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

int HeadlessScene::CountLogLines(const std::string& text) const
{
    int count = 0;
    // A line counts once, however often the text occurs in it.
    for (const std::string& line : mLog)
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

void HeadlessScene::messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool,
                                  const Ogre::String&, bool&)
{
    mLog.push_back(message);
}
} // namespace scene_test
