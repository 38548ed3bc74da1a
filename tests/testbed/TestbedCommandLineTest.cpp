// The testbed's command line: a session to record or replay, or one clear refusal.

#include "testbed/TestbedCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The tests pass only the words a user would type, then check the returned flag, the filled
// arguments and the error text.
bool Parse(std::vector<const char*> words, Testbed::TestbedArguments& arguments, std::string& error)
{
    // The program name takes argv[0], as in main; without it the first word under test would stand
    // there.
    words.insert(words.begin(), "MoofallDemo");
    return Testbed::ParseTestbedArguments(int(words.size()), words.data(), arguments, error);
}
}  // namespace

TEST(TestbedCommandLine, ReadsTheSessionAndStepsOverTheThreadCount)
{
    Testbed::TestbedArguments arguments;
    std::string error;
    // Both spellings of the thread count must be stepped over, including the separate "2", which
    // would otherwise be left as a stray word.
    ASSERT_TRUE(Parse({"--threads", "2", "--replay", "play.rec", "--threads=1"}, arguments, error)) << error;
    EXPECT_EQ(arguments.replayFile, "play.rec");
    EXPECT_EQ(arguments.recordFile, "");
    EXPECT_FALSE(arguments.help);

    Testbed::TestbedArguments help;
    ASSERT_TRUE(Parse({"--record", "out.rec", "--help"}, help, error)) << error;
    EXPECT_EQ(help.recordFile, "out.rec");
    EXPECT_TRUE(help.help);
}

TEST(TestbedCommandLine, RefusesWhatItCannotUseNamingTheArgument)
{
    struct Case
    {
        std::vector<const char*> words;
        const char* error;
    };
    // An empty file name gets the same refusal as a missing one.
    const Case cases[] = {
        {{"cow_old.mb"}, "unknown argument 'cow_old.mb'"},
        {{"--record"}, "--record needs a file name"},
        {{"--replay", ""}, "--replay needs a file name"},
        {{"--record", "a.rec", "--replay", "b.rec"}, "--record and --replay cannot be given together"},
    };
    for (const Case& c : cases)
    {
        // Fresh per case, so no earlier message can satisfy the check.
        Testbed::TestbedArguments arguments;
        std::string error;
        EXPECT_FALSE(Parse(c.words, arguments, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}
