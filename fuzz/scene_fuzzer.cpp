// The demo's scene file: the input is the whole file, read by the real loader into a fresh scene
// manager of a renderer without a window. Mesh bodies are only recorded (their definition files
// have a fuzz target of their own); forces are built and released. Names the loader cannot
// resolve (meshes, materials) raise the renderer's exception, which the demo does not catch
// either; anything else must not crash.

#include "HeadlessRenderer.h"

#include "EnvironmentForce.h"
#include "LatticeLimits.h"
#include "scene/CDotScene.h"
#include "scene/SceneTarget.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreMeshManager.h>
#include <OgrePlane.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The meshes the shipped scene and the forces name, as small stand-ins.
const std::vector<std::string> kMeshes = {"room.mesh", "box.mesh", "peg.mesh", "blades.mesh", "dragknob.mesh",
                                          "spring.mesh"};

class FuzzTarget : public SceneTarget
{
public:
    void CreateMeshBody(const std::string&, const std::string&, const Ogre::Vector3&, const Ogre::Quaternion&,
                        const Ogre::Vector3&, bool) override
    {
        ++bodies;
    }
    void AddEnvironmentForce(Physics::EnvironmentForce* force) override { forces.emplace_back(force); }
    void EnableFlyMovement() override {}
    InputHandler* GetInputHandler() override { return nullptr; }
    Physics::World* GetWorld() override { return nullptr; }
    DemoBase* GetDemo() override { return nullptr; }

    int bodies = 0;
    std::vector<std::unique_ptr<Physics::EnvironmentForce>> forces;
};

void MakeMeshes()
{
    for (const std::string& name : kMeshes)
        if (!Ogre::MeshManager::getSingleton().resourceExists(name))
            BuildBoxMesh(name, Ogre::Vector3(-1, -1, -1), Ogre::Vector3(1, 1, 1));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartHeadlessRenderer();
    MakeMeshes();
    Ogre::SceneManager* manager = Ogre::Root::getSingleton().createSceneManager();
    Ogre::Camera* camera = manager->createCamera("PlayerCam");
    manager->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    {
        FuzzTarget target;
        CDotScene loader;
        try
        {
            loader.parseDotSceneText(std::string(reinterpret_cast<const char*>(data), size), manager, camera,
                                     &target);
        }
        catch (const Ogre::Exception&)
        {
        }
        if (target.bodies > kMaxSceneMeshBodies)
        {
            fprintf(stderr, "scene fuzzer: %d mesh bodies placed, more than a scene may hold\n", target.bodies);
            abort();
        }
        // The forces let go of their scene objects before the scene manager goes.
    }
    Ogre::Root::getSingleton().destroySceneManager(manager);
    RemoveMeshesExcept(kMeshes);
    return 0;
}
