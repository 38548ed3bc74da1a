// The main of the test binaries of the parallel step: runs every test with the step's pool at
// GHOULFALL_TEST_THREADS threads, so that the whole suite can be run, and checked for races,
// at any thread count. Unset, the pool is as a program's without --threads, and tests that
// choose their own counts get them in full.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "ThreadCount.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const char* text = std::getenv("GHOULFALL_TEST_THREADS");
    if (!text || !*text)
        return RUN_ALL_TESTS();
    int threads = 0;
    if (!Physics::ParseThreadCount(text, &threads))
    {
        std::fprintf(stderr, "GHOULFALL_TEST_THREADS takes a whole number of threads, 1 or more\n");
        return 2;
    }
    Physics::ThreadLimit limit(threads);
    return limit.Run([] { return RUN_ALL_TESTS(); });
}
