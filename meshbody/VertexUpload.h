#pragma once
// Uploads vertices kept in one interleaved float array (position, normal, then optionally an
// RGBA colour) into a submesh's vertex buffers.

#include <vector>

namespace Ogre
{
class VertexData;
}

// Writes vertexCount vertices of sourceFloats floats each into data. While the buffers keep the
// array's own layout this is one whole-buffer discarding write. Stencil shadows split the
// position out into a buffer of twice the vertices and move the other elements into a second
// buffer; then each buffer is packed in staging (sized once, reused) and written whole.
void UploadVertices(Ogre::VertexData* data, const float* source, int sourceFloats, std::vector<float>& staging);
