#pragma once
// What a scene file builds outside the renderer's scene graph: mesh bodies, environment forces
// and the fly-camera switch. The demo frame is the real receiver; a test can record instead.

#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Physics
{
class EnvironmentForce;
class World;
}
class DemoBase;
class InputHandler;

class SceneTarget
{
public:
    virtual ~SceneTarget() = default;

    // Creates, loads and registers one mesh body from the definition file `mbFile`.
    virtual void CreateMeshBody(const std::string& name, const std::string& mbFile,
                                const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                const Ogre::Vector3& scale, bool overrideFracturingEnabled) = 0;

    // Takes a force that was created on the heap; it is never released before the process ends.
    virtual void AddEnvironmentForce(Physics::EnvironmentForce* force) = 0;

    virtual void EnableFlyMovement() = 0;

    // Collaborators some forces need; each may be null when the target has none.
    virtual InputHandler* GetInputHandler() = 0;
    virtual Physics::World* GetWorld() = 0;
    virtual DemoBase* GetDemo() = 0;
};
