/*
 * Copies a mesh into a skin shown by a scene entity, ties its vertices to a body's terminals, and
 * then splits each update into computing and uploading.
 */
#include "MeshRenderer.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

void MeshRenderer::Setup(std::string name, Ogre::MeshPtr mesh, Ogre::SceneManager* sceneManager)
{
    skin.Build(name, mesh);
    entity = sceneManager->createEntity(name, skin.dynamicMesh);
    entity->setCastShadows(true);
    // Vertices are computed in world space, so this node stays at the origin.
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(name + " SceneNode");
    sceneNode->attachObject(entity);
}

void MeshRenderer::BindToBody(Physics::Body* physicsBody)
{
    // Kept for ComputeVertices but not owned, so a replaced body must be bound again.
    body = physicsBody;
    skin.BindVerticesToNearestTerminals(body);
}

void MeshRenderer::ComputeVertices()
{
    skin.UpdateVertices(body);
    skin.RefreshEdgeFaceNormals(true);
}

void MeshRenderer::UploadVertices()
{
    skin.Upload();
}
