#pragma once
// Skinned mesh renderer: every vertex follows the region of its nearest terminal.

#include "MeshRendererBase.h"

class MeshRenderer : public MeshRendererBase
{
public:
    void Setup(std::string name, Ogre::MeshPtr mesh, Ogre::SceneManager* sceneManager) override;
    void BindToBody(Physics::Body* body) override;
    void ComputeVertices() override;
    void UploadVertices() override;
};
