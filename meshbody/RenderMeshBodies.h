#pragma once
// A frame's redraw of many mesh bodies: their vertices computed in parallel, the uploads in order.

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstddef>

// Redraws the count bodies at(0) .. at(count - 1) (anything with PrepareRender and Render, as
// the mesh bodies of both programs): each body's PrepareRender on the process's thread pool,
// then every Render in body order on the calling thread, which must be the render thread. A
// body's vertex computation reads and writes only that body's data, so the vertices come out the
// same whatever the number of threads.
template <typename MeshBodyAt>
void RenderMeshBodies(std::size_t count, const MeshBodyAt& at)
{
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1), [&at](const tbb::blocked_range<std::size_t>& range) {
        for (std::size_t b = range.begin(); b != range.end(); ++b)
            at(b).PrepareRender();
    });
    for (std::size_t b = 0; b < count; ++b)
        at(b).Render();
}
