#pragma once
// How the C library's heap hands memory back to the system.

namespace Platform
{
// Keeps freed heap memory in the process instead of returning it to the system at once. The
// software rasteriser gives every dynamic vertex buffer fresh storage at each discarding upload
// and frees the old one; with the library's defaults each frame then shrinks and regrows the
// heap, and touching the regrown pages costs more than drawing the frame. Call once, first
// thing in main.
void KeepFreedHeapMemory();
} // namespace Platform
