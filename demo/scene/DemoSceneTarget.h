/*
 * Adapts the demo to the SceneTarget interface, so that code building a scene needs only the
 * abstract type.
 */
#pragma once
// Hands what a scene file builds to the demo frame.

#include "scene/SceneTarget.h"

class DemoSceneTarget : public SceneTarget
{
public:
    explicit DemoSceneTarget(DemoBase* demo) : mDemo(demo) {}

    void CreateMeshBody(const std::string& name, const std::string& mbFile,
                        const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                        const Ogre::Vector3& scale, bool overrideFracturingEnabled) override;
    void AddEnvironmentForce(Physics::EnvironmentForce* force) override;
    void EnableFlyMovement() override;
    InputHandler* GetInputHandler() override;
    Physics::World* GetWorld() override;
    DemoBase* GetDemo() override { return mDemo; }

private:
    // Not owned: nothing here deletes it, and the demo must outlive this object because each call
    // goes through the pointer.
    DemoBase* mDemo;
};
