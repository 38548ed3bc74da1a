// The demo's command line: models to add and how to scale and fill them, or one clear refusal.

#include "CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The list comes in by value, so putting the program name in front leaves the caller's table
// unchanged. The parser gets the program name in the first place and the words under test after
// it. No null pointer closes the array, so the count is what bounds it.
bool Parse(std::vector<const char*> words, DemoArguments& arguments, std::string& error)
{
    words.insert(words.begin(), "GhoulfallDemo");
    return ParseDemoArguments(int(words.size()), words.data(), arguments, error);
}
}

// Repeated --add values pile up in order, while --add-length and --add-terminal-size hold for the
// whole list wherever they stand. A value may follow as the next word or, as in --threads=3, after
// an equals sign.
TEST(DemoCommandLine, ReadsRepeatedModelsAndTheirOptions)
{
    DemoArguments arguments;
    std::string error;
    ASSERT_TRUE(Parse({"--add", "a.obj", "--threads", "2", "--add-length", "80", "--add", "my model.ply",
                       "--threads=3", "--add-terminal-size", "4.5"},
                      arguments, error))
        << error;
    EXPECT_EQ(arguments.added.files, (std::vector<std::string>{"a.obj", "my model.ply"}));
    EXPECT_EQ(arguments.added.options.length, 80.0);
    EXPECT_EQ(arguments.added.options.terminalSize, 4.5);
    EXPECT_FALSE(arguments.help);

    DemoArguments none;
    // No words at all is a valid command line: it succeeds and leaves the defaults in place.
    ASSERT_TRUE(Parse({}, none, error));
    EXPECT_TRUE(none.added.files.empty());
    EXPECT_EQ(none.added.options.length, kAddedModelLength);
    EXPECT_EQ(none.added.options.terminalSize, 0.0);
}

TEST(DemoCommandLine, RefusesWhatItCannotUseNamingTheArgument)
{
    struct Case
    {
        std::vector<const char*> words;
        const char* error;
    };
    // The whole message is compared, so rewording one means changing it here too. "5mm" starts
    // with a number, but the rest of the word spoils it; "inf" and "nan" are refused although C
    // number parsing accepts both. The last two rows show that the order of the options makes no
    // difference.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown argument '--frobnicate'"},
        {{"model.obj"}, "unknown argument 'model.obj'"},
        {{"--add"}, "--add needs a value"},
        {{"--add", ""}, "--add needs a file name"},
        {{"--add-length", "0"}, "--add-length '0' is not a positive number"},
        {{"--add-length", "-3"}, "--add-length '-3' is not a positive number"},
        {{"--add-terminal-size", "5mm"}, "--add-terminal-size '5mm' is not a positive number"},
        {{"--add-terminal-size", "inf"}, "--add-terminal-size 'inf' is not a positive number"},
        {{"--add-terminal-size", "nan"}, "--add-terminal-size 'nan' is not a positive number"},
        {{"--record"}, "--record needs a file name"},
        {{"--replay", ""}, "--replay needs a file name"},
        {{"--record", "a.rec", "--replay", "b.rec"}, "--record and --replay cannot be given together"},
        {{"--replay", "b.rec", "--record", "a.rec"}, "--record and --replay cannot be given together"},
    };
    for (const Case& c : cases)
    {
        DemoArguments arguments;
        std::string error;
        EXPECT_FALSE(Parse(c.words, arguments, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(DemoCommandLine, ReadsTheSessionToRecordOrReplay)
{
    DemoArguments recording;
    std::string error;
    ASSERT_TRUE(Parse({"--threads", "2", "--record", "my play.rec", "--add", "a.obj"}, recording, error)) << error;
    EXPECT_EQ(recording.recordFile, "my play.rec");
    EXPECT_EQ(recording.replayFile, "");
    EXPECT_EQ(recording.added.files, std::vector<std::string>{"a.obj"});

    DemoArguments replay;
    // The word after --replay is consumed as its value even though it looks like an option, so
    // help stays off.
    ASSERT_TRUE(Parse({"--replay", "--help"}, replay, error)) << error;
    EXPECT_EQ(replay.replayFile, "--help") << "a value is taken as it stands";
    EXPECT_FALSE(replay.help);
    EXPECT_EQ(replay.recordFile, "");
}
