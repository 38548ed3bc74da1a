/*
 * Shares one renderer among the tests, measures MeshParts and reads a renderer submesh back into a
 * MeshPart. A mesh that went through the renderer can thus be put to the same winding and volume
 * checks as one that never left memory. ReadSubMesh reports problems as test failures instead of
 * throwing, and then returns whatever it had filled in so far.
 */
#include "ToolsTestSupport.h"

#include "HeadlessOgre.h"

namespace MediaTools
{
HeadlessOgre& TestOgre()
{
    // Constructed on the first call, so a run that never asks for it starts no renderer. Later
    // calls return the same object.
    static HeadlessOgre ogre(IMAGE_CODEC_PLUGIN);
    return ogre;
}

double signed_volume(const MeshPart& part)
{
    double six = 0.0;
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3)
    {
        const Vec3& a = part.vertices[part.indices[t]].position;
        const Vec3& b = part.vertices[part.indices[t + 1]].position;
        const Vec3& c = part.vertices[part.indices[t + 2]].position;
        // Six times the signed volume of the tetrahedron from the origin to this triangle. Over a
        // closed surface the parts outside it cancel, so the origin need not lie inside. Corners
        // (1,0,0), (0,1,0), (0,0,1) add 1, a volume of 1/6.
        six += dot(a, cross(b, c));
    }
    return six / 6.0;
}

int triangles_against_normals(const MeshPart& part)
{
    int wrong = 0;
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3)
    {
        const MeshVertex& a = part.vertices[part.indices[t]];
        const MeshVertex& b = part.vertices[part.indices[t + 1]];
        const MeshVertex& c = part.vertices[part.indices[t + 2]];
        const Vec3 face = cross(b.position - a.position, c.position - a.position);
        // Only the sign matters, so the normals are summed, not averaged. A triangle without area,
        // or with normals summing to zero, gives 0 and counts as wrong.
        if (dot(face, a.normal + b.normal + c.normal) <= 0.0)
            ++wrong;
    }
    return wrong;
}
}

#include <OgreHardwareBuffer.h>
#include <OgreSubMesh.h>
#include <gtest/gtest.h>

namespace MediaTools
{
MeshPart ReadSubMesh(const Ogre::SubMesh& sub)
{
    MeshPart part;
    part.material = sub.getMaterialName();
    EXPECT_FALSE(sub.useSharedVertices);
    const Ogre::VertexData* data = sub.vertexData;
    if (!data)
    {
        ADD_FAILURE() << "submesh without its own vertex data";
        return part;
    }
    const Ogre::VertexDeclaration* declaration = data->vertexDeclaration;
    const Ogre::VertexElement* elements[3] = {
        declaration->findElementBySemantic(Ogre::VES_POSITION),
        declaration->findElementBySemantic(Ogre::VES_NORMAL),
        declaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES, 0)};
    const Ogre::VertexElementType types[3] = {Ogre::VET_FLOAT3, Ogre::VET_FLOAT3, Ogre::VET_FLOAT2};
    for (int k = 0; k < 3; ++k)
    {
        if (!elements[k] || elements[k]->getType() != types[k])
        {
            // ADD_FAILURE does not leave the function, hence the return; the part then has a
            // material but no vertices.
            ADD_FAILURE() << "element " << k << " missing or not floats";
            return part;
        }
    }
    part.vertices.resize(data->vertexCount);
    for (int k = 0; k < 3; ++k)
    {
        // Elements may sit in different buffers, so each is locked by itself. The guard unlocks at
        // the end of the pass, before the next element locks what may be the same buffer.
        Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(elements[k]->getSource());
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        const unsigned char* base = static_cast<const unsigned char*>(lock.pData) + data->vertexStart * buffer->getVertexSize();
        for (std::size_t i = 0; i < data->vertexCount; ++i)
        {
            float* f = nullptr;
            elements[k]->baseVertexPointerToElement(const_cast<unsigned char*>(base + i * buffer->getVertexSize()), &f);
            MeshVertex& v = part.vertices[i];
            if (k == 0)
                v.position = {f[0], f[1], f[2]};
            else if (k == 1)
                v.normal = {f[0], f[1], f[2]};
            else
            {
                v.u = f[0];
                v.v = f[1];
            }
        }
    }
    const Ogre::IndexData* indexData = sub.indexData;
    Ogre::HardwareIndexBufferSharedPtr indices = indexData->indexBuffer;
    Ogre::HardwareBufferLockGuard lock(indices, Ogre::HardwareBuffer::HBL_READ_ONLY);
    for (std::size_t i = 0; i < indexData->indexCount; ++i)
    {
        const std::size_t at = indexData->indexStart + i;
        part.indices.push_back(indices->getType() == Ogre::HardwareIndexBuffer::IT_16BIT
                                   ? static_cast<const std::uint16_t*>(lock.pData)[at]
                                   : static_cast<const std::uint32_t*>(lock.pData)[at]);
    }
    return part;
}
}
