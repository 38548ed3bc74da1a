/*
 * Keeps one process-wide terminal count and tests additions against the limit; the test reserves
 * nothing, so the count changes only through AddTerminalsInUse.
 */
#include "LatticeLimits.h"

namespace
{
int64_t terminalsInUse = 0;
}

int64_t TerminalsInUse()
{
    return terminalsInUse;
}

void AddTerminalsInUse(int64_t delta)
{
    terminalsInUse += delta;
}

bool CheckTerminalBudget(int64_t adding, const std::string& what, std::string& error)
{
    // Subtracting from the limit keeps a huge request from overflowing a sum.
    if (adding <= kMaxTotalTerminals - terminalsInUse)
        return true;
    error = what + " holds " + std::to_string(adding) + " terminals; with the " + std::to_string(terminalsInUse) +
            " of the bodies already loaded that is more than the limit of " + std::to_string(kMaxTotalTerminals) +
            " terminals in all";
    return false;
}
