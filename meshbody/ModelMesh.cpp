/*
 * Packs an imported model's separate position, normal and texture coordinate arrays into one
 * vertex buffer, copies its indices unchanged, and wraps both in a manually created Ogre mesh with
 * a single sub-mesh.
 */
#include "ModelMesh.h"

#include "ModelImport.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <vector>

// The extern declaration in the included header gives this constant external linkage; a
// namespace-scope const would otherwise stay local to this file.
const char* const kAddedModelMaterial = "AddedModelSkin";

// Needs three normal floats and two texture coordinate floats for each vertex in positions, since
// the arrays are indexed without a check.
Ogre::MeshPtr CreateModelMesh(const std::string& name, const ImportedModel& model)
{
    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->setMaterialName(kAddedModelMaterial);
    sub->useSharedVertices = false;
    const size_t count = model.positions.size() / 3;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = count;
    Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
    // Offsets 0, 12 and 24 follow the packing below: 3 + 3 + 2 floats make a stride of 32 bytes.
    // Changing one side means changing the other.
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    std::vector<float> interleaved;
    interleaved.reserve(8 * count);
    for (size_t v = 0; v < count; ++v)
    {
        // Vertex 2, for example, takes positions 6 to 8, normals 6 to 8 and texture coordinates 4
        // and 5, and fills floats 16 to 23.
        interleaved.insert(interleaved.end(), &model.positions[3 * v], &model.positions[3 * v] + 3);
        interleaved.insert(interleaved.end(), &model.normals[3 * v], &model.normals[3 * v] + 3);
        interleaved.insert(interleaved.end(), &model.uvs[2 * v], &model.uvs[2 * v] + 2);
    }
    Ogre::HardwareVertexBufferSharedPtr vertexBuffer =
        buffers.createVertexBuffer(8 * sizeof(float), count, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    vertexBuffer->writeData(0, vertexBuffer->getSizeInBytes(), interleaved.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);

    // The index type must stay 32-bit because the uint32_t array is written as raw bytes.
    Ogre::HardwareIndexBufferSharedPtr indexBuffer =
        buffers.createIndexBuffer(Ogre::HardwareIndexBuffer::IT_32BIT, model.indices.size(),
                                  Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    indexBuffer->writeData(0, indexBuffer->getSizeInBytes(), model.indices.data(), true);
    sub->indexData->indexBuffer = indexBuffer;
    sub->indexData->indexCount = model.indices.size();
    sub->indexData->indexStart = 0;

    // Ogre does not work out bounds for a mesh filled by hand, so they come from the model; false
    // adds no padding.
    mesh->_setBounds(Ogre::AxisAlignedBox(Ogre::Vector3(model.minimum), Ogre::Vector3(model.maximum)), false);
    mesh->_setBoundingSphereRadius(
        0.5f * (Ogre::Vector3(model.maximum) - Ogre::Vector3(model.minimum)).length());
    mesh->load();
    return mesh;
}
