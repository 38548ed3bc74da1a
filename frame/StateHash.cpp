/*
 * Folds each byte in by xor and then multiply, so chained calls equal one pass over the joined
 * bytes; a zero count returns `hash` unchanged.
 */
#include "frame/StateHash.h"

namespace Frame
{

uint64_t Fnv1a(const void* bytes, size_t count, uint64_t hash)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        hash ^= p[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace Frame
