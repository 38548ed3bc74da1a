/*
 * Forwards every call to the demo given at construction, keeping no state and making no checks of
 * its own.
 */
#include "scene/DemoSceneTarget.h"

#include "DemoBase.h"

void DemoSceneTarget::CreateMeshBody(const std::string& name, const std::string& mbFile,
                                     const Ogre::Vector3& position,
                                     const Ogre::Quaternion& orientation,
                                     const Ogre::Vector3& scale, bool overrideFracturingEnabled)
{
    mDemo->CreateMeshBody(name, mbFile, position, orientation, scale, overrideFracturingEnabled);
}

void DemoSceneTarget::AddEnvironmentForce(Physics::EnvironmentForce* force)
{
    mDemo->AddEnvironmentForce(force);
}

void DemoSceneTarget::EnableFlyMovement()
{
    mDemo->EnableFlyMovement();
}

InputHandler* DemoSceneTarget::GetInputHandler()
{
    return mDemo->GetInputHandler();
}

Physics::World* DemoSceneTarget::GetWorld()
{
    // The address of the demo's own world object, so this target does not use the interface's
    // option of answering null.
    return &mDemo->GetWorld();
}
