/*
 * Copies one interleaved float array into the vertex buffers bound to an Ogre vertex declaration.
 * A matching single-buffer layout takes the source as it is. Otherwise the bindings are walked one
 * by one, with SourceOffset deciding both which buffers are rewritten and where each element's
 * floats are read from.
 */
#include "VertexUpload.h"

#include <OgreHardwareVertexBuffer.h>
#include <OgreVertexIndexData.h>

namespace
{
// Where an element's floats sit inside one source vertex; -1 for elements the array lacks.
int SourceOffset(Ogre::VertexElementSemantic semantic, int sourceFloats)
{
    switch (semantic)
    {
    case Ogre::VES_POSITION:
        return 0;
    case Ogre::VES_NORMAL:
        return 3;
    case Ogre::VES_DIFFUSE:
        // Colour fills floats 6 to 9, so a vertex needs at least 10 floats to have one.
        return sourceFloats >= 10 ? 6 : -1;
    default:
        return -1;
    }
}
}

void UploadVertices(Ogre::VertexData* data, const float* source, int sourceFloats, std::vector<float>& staging)
{
    const size_t vertexCount = data->vertexCount;
    // Besides saving work, this keeps the modulo by vertexCount below from dividing by zero.
    if (vertexCount == 0)
        return;
    const Ogre::VertexElement* position = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    Ogre::HardwareVertexBufferSharedPtr positionBuffer = data->vertexBufferBinding->getBuffer(position->getSource());
    // With 10 source floats the stride must be 40 bytes; a position-only buffer or one of doubled
    // length fails here and is repacked below.
    if (position->getOffset() == 0 && positionBuffer->getVertexSize() == sourceFloats * sizeof(float) &&
        positionBuffer->getNumVertices() == vertexCount)
    {
        positionBuffer->writeData(0, positionBuffer->getSizeInBytes(), source, true);
        return;
    }

    // Split layout: rebuild every buffer that holds one of the array's elements.
    for (const auto& binding : data->vertexBufferBinding->getBindings())
    {
        const unsigned short bufferSource = binding.first;
        const Ogre::HardwareVertexBufferSharedPtr& buffer = binding.second;
        const size_t stride = buffer->getVertexSize() / sizeof(float);
        bool ours = false;
        for (const Ogre::VertexElement& element : data->vertexDeclaration->getElements())
            ours = ours || (element.getSource() == bufferSource && SourceOffset(element.getSemantic(), sourceFloats) >= 0);
        // A buffer with none of the array's elements, such as one of texture coordinates alone,
        // keeps its contents.
        if (!ours)
            continue;

        // Only ever grows, so a smaller buffer after a larger one causes no reallocation.
        staging.resize(std::max(staging.size(), buffer->getNumVertices() * stride));
        for (const Ogre::VertexElement& element : data->vertexDeclaration->getElements())
        {
            int from = SourceOffset(element.getSemantic(), sourceFloats);
            if (element.getSource() != bufferSource || from < 0)
                continue;
            // Ogre gives offsets in bytes: 12 becomes float index 3.
            const size_t to = element.getOffset() / sizeof(float);
            const int count = Ogre::VertexElement::getTypeCount(element.getType());
            // A doubled position buffer repeats the vertices: its second half is the extrusion copy.
            for (size_t v = 0; v < buffer->getNumVertices(); ++v)
            {
                // With 100 vertices of 10 floats, v = 130 wraps to vertex 30, whose normal starts
                // at float 303.
                const float* in = source + (v % vertexCount) * sourceFloats + from;
                float* out = staging.data() + v * stride + to;
                for (int n = 0; n < count; ++n)
                    out[n] = in[n];
            }
        }
        // The length comes from the buffer, as staging may be longer.
        buffer->writeData(0, buffer->getSizeInBytes(), staging.data(), true);
    }
}
