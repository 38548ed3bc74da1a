/*
 * Measures a running scene: where its terminals are, a hash of their positions and the memory of
 * the process. CheckTerminals visits each terminal once and sorts out non-finite positions before
 * the room and lowest-point tests. The resident size comes from the kernel's proc file system, not
 * from the bodies.
 */
#include "SoakChecks.h"

#include "Body.h"
#include "frame/StateHash.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace Soak
{
namespace
{
bool Finite(const Physics::Vector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool Inside(const Physics::Vector3& p, const Box& box)
{
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y &&
           p.z >= box.min.z && p.z <= box.max.z;
}
} // namespace

uint64_t HashPositions(const std::vector<Physics::Body*>& bodies)
{
    // The hash the programs print after a recorded or replayed session.
    return Frame::HashTerminalPositions(bodies);
}

TerminalCheck CheckTerminals(const std::vector<Physics::Body*>& bodies, const Box& room)
{
    TerminalCheck check;
    // Infinity lets the first finite terminal replace it; with none, y stays infinite.
    check.lowest.y = std::numeric_limits<double>::infinity();
    for (const Physics::Body* body : bodies)
        for (const Physics::Terminal& t : body->terminals)
        {
            ++check.terminals;
            if (!Finite(t.Position()))
            {
                ++check.nonFinite;
                // A NaN fails every comparison, so without this it would count as outside too.
                continue;
            }
            // The old count is 0 only for the first terminal outside, so later ones do not
            // overwrite its position.
            if (!Inside(t.Position(), room) && check.outside++ == 0)
                check.firstOutside = t.Position();
            if (t.Position().y < check.lowest.y)
                check.lowest = t.Position();
        }
    return check;
}

long ResidentKilobytes()
{
    // statm's second field: resident pages.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long size = 0, resident = -1;
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
        resident = -1;
    std::fclose(f);
    if (resident < 0)
        return -1;
    // With 4096-byte pages, 250 pages give 250 * 4 = 1000.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
} // namespace Soak
