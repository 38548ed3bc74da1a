// When a soak run counts as passed: loaded, no step failed, resident memory flat.
#include "SoakRun.h"

#include <gtest/gtest.h>

TEST(SoakRun, PassesOnlyLoadedCleanAndFlatRuns)
{
    struct Case
    {
        const char* what;
        bool loaded;
        long firstFailedStep;
        long residentAtStep;
        long residentAtEnd;
        bool passed;
    };
    // Taken from the constant itself, so the two cases at the limit move with it when it is tuned.
    const long slack = Soak::kResidentSlackKilobytes;
    // A firstFailedStep of 0 means no step failed, and a residentAtStep of -1 that no reading was
    // taken, so growth is not judged. The slack itself is still allowed; one kilobyte more, 90001
    // + slack, fails.
    const Case cases[] = {
        {"clean and flat", true, 0, 90000, 90000, true},
        {"shrank", true, 0, 90000, 80000, true},
        {"grew by the slack", true, 0, 90000, 90000 + slack, true},
        {"grew beyond the slack", true, 0, 90000, 90001 + slack, false},
        {"too short to measure", true, 0, -1, 90000, true},
        {"a failed step", true, 1234, 90000, 90000, false},
        {"not loaded", false, 0, -1, -1, false},
    };
    for (const Case& c : cases)
    {
        Soak::RunResult r;
        r.loaded = c.loaded;
        r.firstFailedStep = c.firstFailedStep;
        r.residentAtStep = c.residentAtStep;
        r.residentAtEnd = c.residentAtEnd;
        EXPECT_EQ(Soak::Passed(r), c.passed) << c.what;
    }
}
