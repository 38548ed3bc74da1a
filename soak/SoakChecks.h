#pragma once
// What a long run of a scene must keep true: every terminal finite and inside the room, and a
// fingerprint of where every terminal stands, so that two runs can be compared bit for bit.

#include <cstdint>
#include <vector>

#include "Vector3.h"

namespace Physics
{
struct Body;
}

namespace Soak
{
// An axis-aligned box; a point on its faces counts as inside.
struct Box
{
    Physics::Vector3 min;
    Physics::Vector3 max;
};

// FNV-1a over the bytes of every terminal's position, body by body and terminal by terminal in
// array order: equal hashes mean equal doubles, down to the sign of a zero.
uint64_t HashPositions(const std::vector<Physics::Body*>& bodies);

struct TerminalCheck
{
    long nonFinite = 0;  // terminals with a NaN or infinite coordinate
    long outside = 0;    // finite terminals outside the box
    long terminals = 0;
    Physics::Vector3 lowest;  // the finite terminal with the smallest y, to show where the pile is
    Physics::Vector3 firstOutside;  // where the first terminal outside the box lies
    bool Passed() const { return nonFinite == 0 && outside == 0; }
};

// Counts the terminals that are not finite or lie outside `room`.
TerminalCheck CheckTerminals(const std::vector<Physics::Body*>& bodies, const Box& room);

// Resident set size of this process in kilobytes; -1 when the system does not tell.
long ResidentKilobytes();
} // namespace Soak
