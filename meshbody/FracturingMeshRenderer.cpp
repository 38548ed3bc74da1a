#include "FracturingMeshRenderer.h"

#include "LatticeBinding.h"
#include "PhysicsException.h"
#include "PrecisionConversions.h"

#include "Body.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>

namespace
{
// Where hidden gore billboards are parked instead of being removed from their pooled set.
const Ogre::Vector3 OutOfSight(0, -99999, 0);
}

FracturingMeshRenderer::FracturingMeshRenderer()
    : sceneManager(nullptr), insideEntity(nullptr), goreBillboards(nullptr), terminalCount(0)
{
}

void FracturingMeshRenderer::Setup(std::string objectName, Ogre::MeshPtr mesh, Ogre::SceneManager* manager)
{
    name = objectName;
    sceneManager = manager;
    // Shared corners would follow whichever triangle came last and stretch across every tear;
    // corners of their own stay welded only while their terminals are joined.
    skin.Build(name, mesh, true);

    entity = sceneManager->createEntity(name, skin.dynamicMesh);
    entity->setCastShadows(true);
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(name + " SceneNode");
    sceneNode->attachObject(entity);

    // The inside surface draws the same deforming vertices: its clone keeps its own index
    // buffers but draws from the dynamic mesh's vertex buffers, so it costs no upload.
    insideMesh = skin.dynamicMesh->clone(name + " inside mesh", "");
    ShareDynamicVertexBuffers();
    insideEntity = sceneManager->createEntity(name + " inside entity", insideMesh);
    insideEntity->setMaterialName("InsideGoreSurface");
    // The outer entity already casts the body's shadow. A caster of its own would also make the
    // renderer split this mesh's vertex buffers for stencil shadows, unsharing them.
    insideEntity->setCastShadows(false);
    sceneNode->attachObject(insideEntity);

    // The outer surface draws only its front faces, so the inside surface shows through tears.
    // The material is shared with every other user of it.
    for (unsigned int n = 0; n < entity->getNumSubEntities(); ++n)
    {
        const Ogre::MaterialPtr& material = entity->getSubEntity(n)->getMaterial();
        if (material)
            material->setCullingMode(Ogre::CULL_CLOCKWISE);
    }
}

void FracturingMeshRenderer::BindToBody(Physics::Body* physicsBody)
{
    body = physicsBody;
    skin.ForgetSeams();
    MeshBox box = GetMeshBox(skin.sourceMesh);
    Physics::Vector3 spacing = LatticeSpacing(box.size, body->width, body->height, body->depth);
    const double oneThird = 1.0 / 3.0;

    for (const SkinTriangle& triangle : skin.triangles)
    {
        Physics::Vector3 sum(0, 0, 0);
        Physics::Terminal* first = nullptr;
        for (int n = 0; n < 3; ++n)
        {
            SkinVertex& corner = skin.Corner(triangle, n);
            corner.localPosition = corner.restPosition - box.minimum;
            sum += corner.localPosition;
            if (n == 0)
                first = NearestTerminal(body, corner.localPosition, spacing);
        }
        Physics::Terminal* carrier = NearestTerminal(body, sum * oneThird, spacing);
        if (!carrier)
            carrier = first;
        if (!carrier)
            throw PhysicsException("%s", MeshBindingErrorText);
        // Part of the contract in the header: this changes which pairs collide.
        carrier->surface = true;
        for (int n = 0; n < 3; ++n)
            skin.Corner(triangle, n).terminal = carrier;
    }

    // Vertices that no triangle uses are never seen; binding them to their nearest terminal
    // keeps the per-vertex update uniform. One without any stays unbound and is skipped.
    for (SkinVertex& vertex : skin.vertices)
    {
        if (vertex.terminal)
            continue;
        vertex.localPosition = vertex.restPosition - box.minimum;
        vertex.terminal = NearestTerminal(body, vertex.localPosition, spacing);
    }

    terminals.assign(body->terminalList.begin(), body->terminalList.end());
    terminalCount = static_cast<int>(terminals.size());
    CreateGore();
}

void FracturingMeshRenderer::CreateGore()
{
    // A second binding replaces the set sized for the first body.
    if (goreBillboards)
        sceneManager->destroyBillboardSet(goreBillboards);
    goreBillboards = sceneManager->createBillboardSet(name + " billboard set (GORE)", terminalCount);
    goreBillboards->setMaterialName("GoreMaterial");
    goreBillboards->setCastShadows(false);
    goreBillboards->setDefaultDimensions(12, 12);
    sceneNode->attachObject(goreBillboards);

    goreBillboard.resize(terminalCount);
    for (int n = 0; n < terminalCount; ++n)
        goreBillboard[n] = goreBillboards->createBillboard(PhysToOgreVector(terminals[n]->Position()), Ogre::ColourValue::White);

    goreBillboards->setBounds(Ogre::AxisAlignedBox(-9999, -9999, -9999, 9999, 9999, 9999), 9999);
    UpdateGore();
}

void FracturingMeshRenderer::UpdateGore()
{
    for (int n = 0; n < terminalCount; ++n)
    {
        const Physics::Terminal* terminal = terminals[n];
        bool linked = false;
        for (const Physics::Terminal* neighbour : terminal->Neighbors())
            linked = linked || neighbour != nullptr;
        // Intact skin-carrying terminals hide their gore; interior and torn-loose ones show it.
        goreBillboard[n]->setPosition(terminal->surface && linked ? OutOfSight : PhysToOgreVector(terminal->Position()));
    }
}

void FracturingMeshRenderer::ShareDynamicVertexBuffers()
{
    for (unsigned short s = 0; s < insideMesh->getNumSubMeshes(); ++s)
    {
        Ogre::SubMesh* inside = insideMesh->getSubMesh(s);
        delete inside->vertexData;
        // A shallow copy: the declaration is copied, the buffers are the dynamic mesh's own.
        inside->vertexData = skin.dynamicMesh->getSubMesh(s)->vertexData->clone(false);
    }
    sharedLayoutPrepared = skin.dynamicMesh->isPreparedForShadowVolumes();
}

void FracturingMeshRenderer::ComputeVertices()
{
    skin.UpdateVertices(body);
    skin.RefreshEdgeFaceNormals(true);
}

void FracturingMeshRenderer::UploadVertices()
{
    // Stencil shadows replace the dynamic mesh's vertex buffers once; follow them.
    if (skin.dynamicMesh->isPreparedForShadowVolumes() != sharedLayoutPrepared)
        ShareDynamicVertexBuffers();
    skin.Upload();
    UpdateGore();
}
