#pragma once
// The fingerprint of where every terminal stands, which a recorded session and its replay print
// and a long run compares, and the byte hash it is made of.

#include <cstddef>
#include <cstdint>

namespace Frame
{

// FNV-1a 64 of the bytes, continuing from `hash`.
uint64_t Fnv1a(const void* bytes, size_t count, uint64_t hash = 0xcbf29ce484222325ull);

// The state hash both programs print: FNV-1a 64 over the bytes of every terminal's position,
// body by body in the given order and terminal by terminal in array order, so that equal hashes
// mean equal doubles down to the sign of a zero. Bodies is a range of pointers to bodies whose
// `terminals` give a `Position()` with double x, y and z.
template <typename Bodies>
uint64_t HashTerminalPositions(const Bodies& bodies)
{
    uint64_t hash = Fnv1a(nullptr, 0);
    for (const auto* body : bodies)
        for (const auto& t : body->terminals)
        {
            const double xyz[3] = {t.Position().x, t.Position().y, t.Position().z};
            hash = Fnv1a(xyz, sizeof xyz, hash);
        }
    return hash;
}

}  // namespace Frame
