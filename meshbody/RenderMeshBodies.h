#pragma once
// A frame's redraw of many mesh bodies: their vertices computed in parallel, the uploads in order.

#include "Parallel.h"

#include <cstddef>

// Redraws the count bodies at(0) .. at(count - 1) (anything with PrepareRender and Render, as
// the mesh bodies of both programs): each body's PrepareRender on the process's thread pool,
// then every Render in body order on the calling thread, which must be the render thread. A
// body's vertex computation reads and writes only that body's data, so the vertices come out the
// same whatever the number of threads.
template <typename MeshBodyAt>
void RenderMeshBodies(std::size_t count, const MeshBodyAt& at)
{
    Physics::ForEach(count, [&at](std::size_t b) { at(b).PrepareRender(); });
    for (std::size_t b = 0; b < count; ++b)
        at(b).Render();
}
