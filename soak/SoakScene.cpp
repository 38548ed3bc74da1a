#include "SoakScene.h"

#include "DemoBase.h"
#include "EmptyDemo.h"
#include "MeshBody.h"
#include "StandInTextureManager.h"

#include <OgreCamera.h>
#include <OgreConfigFile.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTextureManager.h>

#include <vector>

// The demo frame with the scene manager and camera of a windowless root, so that scene loading
// and stepping run through the very code the demo runs.
class SoakDemo : public DemoBase
{
public:
    SoakDemo()
    {
        mSceneMgr = Ogre::Root::getSingleton().createSceneManager();
        mCamera = mSceneMgr->createCamera("PlayerCam");
    }
    // The simulation is never torn down, as in the demo; the scene manager goes with the root.
    ~SoakDemo() override { mSceneMgr = nullptr; }
};

namespace Soak
{
namespace
{
void AddRunFolderLocations(const std::string& runDirectory)
{
    Ogre::ConfigFile config;
    config.load(runDirectory + "/resources.cfg");
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const auto& section : config.getSettingsBySection())
        for (const auto& entry : section.second)
        {
            std::string location = entry.second;
            if (!location.empty() && location[0] != '/')
                location = runDirectory + "/" + location;
            groups.addResourceLocation(location, entry.first, section.first);
        }
}

} // namespace

SoakScene::SoakScene(const std::string& runDirectory, const std::string& imageCodecPlugin)
{
    mLogs = std::make_unique<Ogre::LogManager>();
    // The default log, kept in memory: the scene loader's lines are of no use here.
    mLogs->createLog("soak.log", true, false, true);
    mRoot = std::make_unique<Ogre::Root>("", "", "");
    mBuffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    mTextures = std::make_unique<StandInTextureManager>();
    mRoot->loadPlugin(imageCodecPlugin);
    Ogre::MaterialManager::getSingleton().initialise();
    AddRunFolderLocations(runDirectory);
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("General");
    mDemo = std::make_unique<SoakDemo>();
}

SoakScene::~SoakScene()
{
    // Mesh bodies and forces stay, as in the demo; the renderer's resources go before the
    // managers of their buffers and textures, and those before the root.
    mDemo.reset();
    // The boards' static geometry frees its buffers through the buffer manager, so the scene
    // managers go while it still exists.
    std::vector<Ogre::SceneManager*> managers;
    for (const auto& entry : mRoot->getSceneManagers())
        managers.push_back(entry.second);
    for (Ogre::SceneManager* manager : managers)
        mRoot->destroySceneManager(manager);
    Ogre::MeshManager::getSingleton().removeAll();
    Ogre::MaterialManager::getSingleton().removeAll();
    mTextures->removeAll();
    mTextures.reset();
    mBuffers.reset();
    mRoot.reset();
    mLogs.reset();
}

void SoakScene::Load(const std::string& sceneFile)
{
    mDemo->LoadSceneFile(sceneFile);
}

void SoakScene::SetDemoBodySwitches()
{
    EmptyDemo::SetSceneBodySwitches(mDemo->GetWorld());
}

void SoakScene::Step()
{
    mDemo->Update();
}

void SoakScene::StepWorld()
{
    mDemo->GetWorld().Update();
}

const std::vector<Physics::Body*>& SoakScene::Bodies() const
{
    return mDemo->GetWorld().bodies;
}

const std::vector<MeshBody*>& SoakScene::MeshBodies() const
{
    return mDemo->GetMeshBodies();
}

void SoakScene::UpdateMeshBodies()
{
    for (MeshBody* meshBody : mDemo->GetMeshBodies())
        meshBody->Update();
}

void SoakScene::RenderMeshBodies()
{
    mDemo->ProcessFrame();
}

bool SoakScene::RoomBox(Box* box) const
{
    Ogre::SceneManager* scene = mDemo->GetSceneManager();
    if (!scene->hasEntity("Room"))
        return false;
    Ogre::Entity* room = scene->getEntity("Room");
    if (room->getParentSceneNode())
        room->getParentSceneNode()->_update(true, true);
    const Ogre::AxisAlignedBox bounds = room->getWorldBoundingBox(true);
    box->min = Physics::Vector3(bounds.getMinimum().x, bounds.getMinimum().y, bounds.getMinimum().z);
    box->max = Physics::Vector3(bounds.getMaximum().x, bounds.getMaximum().y, bounds.getMaximum().z);
    return true;
}
} // namespace Soak
