#include "TerminateHandler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

// Reaching the terminate handler is the point here.
#pragma GCC diagnostic ignored "-Wterminate"

namespace
{
// Throwing out of a noexcept function calls the terminate handler with the exception pending,
// as an exception that escapes main does.
[[noreturn]] void ThrowPast(const std::runtime_error& e) noexcept
{
    throw e;
}
[[noreturn]] void ThrowIntPast() noexcept
{
    throw 42;
}
} // namespace

TEST(TerminateHandlerDeathTest, PrintsThePendingExceptionAndExitsWithCodeOne)
{
    EXPECT_EXIT(
        {
            Platform::InstallTerminateHandler();
            ThrowPast(std::runtime_error("Cannot locate resource ghoulfall.pscene"));
        },
        ::testing::ExitedWithCode(1), "An exception has occurred: Cannot locate resource ghoulfall\\.pscene");
}

TEST(TerminateHandlerDeathTest, ExceptionsOfAnyTypeStillEndTheProcess)
{
    EXPECT_EXIT(
        {
            Platform::InstallTerminateHandler();
            ThrowIntPast();
        },
        ::testing::ExitedWithCode(1), "unknown type");
}

TEST(TerminateHandlerDeathTest, FlushesWhatWasPrintedBeforeTheFailure)
{
    // Standard output is fully buffered, as into a pipe, and sent where the death test looks:
    // a line still in the buffer must come out before the exception's text.
    EXPECT_EXIT(
        {
            Platform::InstallTerminateHandler();
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            std::setvbuf(stdout, nullptr, _IOFBF, 4096);
            std::printf("line before the failure\n");
            ThrowPast(std::runtime_error("boom"));
        },
        ::testing::ExitedWithCode(1), "line before the failure\n(.|\n)*boom");
}
