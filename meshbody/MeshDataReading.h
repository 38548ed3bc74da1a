#pragma once
// Reading a loaded mesh's vertices and triangles back through its shadow buffers, for the
// renderers that copy a mesh into a dynamic one of their own layout.

#include <OgreHardwareIndexBuffer.h>
#include <OgreHardwareVertexBuffer.h>
#include <OgreVertexIndexData.h>

#include <cstdint>
#include <vector>

// Calls visit(vertexNumber, floats) for every vertex of the element, or returns false when the
// data has no such element. The element's buffer must be readable (shadowed).
template <typename Visit>
bool ReadVertexElement(const Ogre::VertexData* data, Ogre::VertexElementSemantic semantic, Visit visit)
{
    const Ogre::VertexElement* element = data->vertexDeclaration->findElementBySemantic(semantic);
    if (!element)
        return false;
    Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(element->getSource());
    const unsigned char* base = static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    size_t stride = buffer->getVertexSize();
    for (size_t v = 0; v < data->vertexCount; ++v)
    {
        float* floats;
        element->baseVertexPointerToElement(const_cast<unsigned char*>(base + (data->vertexStart + v) * stride), &floats);
        visit(v, floats);
    }
    buffer->unlock();
    return true;
}

// The whole triangles of the index data, from its index start on, widened to 32 bits; empty
// for null index data.
inline void ReadTriangleIndices(const Ogre::IndexData* indexData, std::vector<uint32_t>& indices)
{
    const size_t triangleCount = indexData ? indexData->indexCount / 3 : 0;
    indices.assign(3 * triangleCount, 0);
    if (triangleCount == 0)
        return;
    Ogre::HardwareIndexBufferSharedPtr buffer = indexData->indexBuffer;
    const void* raw = buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
    bool sixteenBit = buffer->getType() == Ogre::HardwareIndexBuffer::IT_16BIT;
    for (size_t n = 0; n < 3 * triangleCount; ++n)
    {
        size_t at = indexData->indexStart + n;
        indices[n] = sixteenBit ? static_cast<const uint16_t*>(raw)[at] : static_cast<const uint32_t*>(raw)[at];
    }
    buffer->unlock();
}
