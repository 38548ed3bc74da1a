#include "HeapTuning.h"

#include <malloc.h>

namespace Platform
{
void KeepFreedHeapMemory()
{
    // Up to 64 MB of free memory stays at the top of the heap; the heap grows in steps of 16 MB
    // beyond what is asked; blocks below 32 MB come from the heap rather than from their own
    // mappings, which would be unmapped (and their pages faulted in again) on every free.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}
} // namespace Platform
