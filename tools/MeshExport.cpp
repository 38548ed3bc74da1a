/*
 * Checks MeshParts, packs them into hardware buffers as an Ogre mesh and serialises that mesh to a
 * file. WriteMeshFile goes through BuildRenderMesh, which runs CheckPart on every part, adds one
 * submesh per part, sets the bounds and loads the mesh. The mesh stays registered with the mesh
 * manager under its name; WriteMeshFile removes it after the export, while a direct caller of
 * BuildRenderMesh has to do so itself.
 */
#include "MeshExport.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreSubMesh.h>

#include <stdexcept>

namespace MediaTools
{
namespace
{
// Checked before anything is created, so a refused mesh leaves nothing behind.
void CheckPart(const std::string& name, const MeshPart& part)
{
    if (part.vertices.empty() || part.indices.empty() || part.indices.size() % 3 != 0)
        throw std::invalid_argument("mesh " + name + ": a part without whole triangles");
    // An index equal to the vertex count is already too large: four vertices allow 0 to 3. The
    // 16-bit conversion in AddSubMesh relies on this check.
    for (std::uint32_t index : part.indices)
        if (index >= part.vertices.size())
            throw std::invalid_argument("mesh " + name + ": a triangle uses a missing vertex");
}

void AddSubMesh(Ogre::Mesh& mesh, const MeshPart& part)
{
    Ogre::HardwareBufferManager& manager = Ogre::HardwareBufferManager::getSingleton();

    // A submesh keeps its material as a handle, and the file records the
    // handle's name: without a material of that name the name would be lost.
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Parts may share a material name, and creating a resource under a name already in use raises
    // an exception.
    if (!materials.resourceExists(part.material, mesh.getGroup()))
        materials.create(part.material, mesh.getGroup());
    Ogre::SubMesh* sub = mesh.createSubMesh();
    sub->setMaterialName(part.material, mesh.getGroup());
    sub->useSharedVertices = false;
    sub->operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;

    const std::size_t vertexCount = part.vertices.size();
    // The submesh takes ownership of this raw pointer and deletes it. Its indexData already
    // exists, so below that is only filled in.
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = vertexCount;
    Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    const std::size_t stride = declaration->getVertexSize(0);

    std::vector<float> packed;
    packed.reserve(vertexCount * 8);
    for (const MeshVertex& v : part.vertices)
    {
        // The order must match the offsets declared above: three floats take 12 bytes, so the
        // normal starts at 12, the texture coordinates at 24, and a vertex is 32 bytes.
        const double values[8] = {v.position.x, v.position.y, v.position.z, v.normal.x,
                                  v.normal.y,   v.normal.z,   v.u,          v.v};
        for (double d : values)
            packed.push_back(static_cast<float>(d));
    }
    Ogre::HardwareVertexBufferSharedPtr vertexBuffer =
        manager.createVertexBuffer(stride, vertexCount, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    // The byte count comes from the buffer, so packed must hold exactly vertexCount * 8 floats or
    // the copy would read past its end.
    vertexBuffer->writeData(0, vertexBuffer->getSizeInBytes(), packed.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);

    // Every vertex number is below vertexCount, so 16 bits hold them all
    // exactly when there are at most 65536 vertices.
    const bool narrow = vertexCount <= 65536;
    const std::size_t indexCount = part.indices.size();
    Ogre::HardwareIndexBufferSharedPtr indexBuffer = manager.createIndexBuffer(
        narrow ? Ogre::HardwareIndexBuffer::IT_16BIT : Ogre::HardwareIndexBuffer::IT_32BIT, indexCount,
        Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    if (narrow)
    {
        // writeData copies raw bytes, so the indices must first become elements of the buffer's
        // own width.
        std::vector<std::uint16_t> shortIndices(part.indices.begin(), part.indices.end());
        indexBuffer->writeData(0, indexBuffer->getSizeInBytes(), shortIndices.data(), true);
    }
    else
    {
        indexBuffer->writeData(0, indexBuffer->getSizeInBytes(), part.indices.data(), true);
    }
    sub->indexData->indexBuffer = indexBuffer;
    sub->indexData->indexCount = indexCount;
    sub->indexData->indexStart = 0;
}
}

Ogre::MeshPtr BuildRenderMesh(const std::string& name, const std::vector<MeshPart>& parts)
{
    if (parts.empty())
        throw std::invalid_argument("mesh " + name + ": no parts");
    for (const MeshPart& part : parts)
        CheckPart(name, part);
    Ogre::MeshPtr mesh =
        Ogre::MeshManager::getSingleton().createManual(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    for (const MeshPart& part : parts)
        AddSubMesh(*mesh, part);
    const Bounds b = bounds_of(parts);
    // The final false turns off padding, which would otherwise enlarge the box beyond the exact
    // bounds.
    mesh->_setBounds(Ogre::AxisAlignedBox(Ogre::Vector3(float(b.minimum.x), float(b.minimum.y), float(b.minimum.z)),
                                          Ogre::Vector3(float(b.maximum.x), float(b.maximum.y), float(b.maximum.z))),
                     false);
    mesh->_setBoundingSphereRadius(static_cast<float>(bounding_radius(parts)));
    // A manual mesh has no file to read: its geometry is what was added above.
    mesh->load();
    return mesh;
}

void WriteMeshFile(const std::string& path, const std::vector<MeshPart>& parts)
{
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name. "out/meshes/peg.mesh" gives "peg.mesh".
    const std::string name = path.substr(path.find_last_of('/') + 1);
    Ogre::MeshPtr mesh = BuildRenderMesh(name, parts);
    Ogre::MeshSerializer().exportMesh(mesh.get(), path);
    Ogre::MeshManager::getSingleton().remove(mesh);
}
}
