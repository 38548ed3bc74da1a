/*
 * Replaces the global operator new and delete with malloc and free, raising one atomic counter per
 * allocation.
 */
#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> gAllocations{0};
}

long CountingAllocator::Count()
{
    return gAllocations.load();
}

#ifndef GHOULFALL_SANITIZE
void* operator new(std::size_t size)
{
    ++gAllocations;
    // malloc(0) may return null, which would be mistaken for exhausted memory, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif
