// The testbed's command line as far as it adds models, and what it makes of the cow for them.

#include "testbed/AddedBodies.h"
#include "testbed/TestbedCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
bool Parse(std::vector<const char*> words, Testbed::TestbedArguments& arguments, std::string& error) {
    // The program name takes the place of argv[0], ahead of the words under test. The list is
    // passed by value, so a caller's words stay as they were.
    words.insert(words.begin(), "MoofallDemo");
    return Testbed::ParseTestbedArguments(int(words.size()), words.data(), arguments, error);
}
}  // namespace

TEST(TestbedCommandLine, ReadsModelsAndOptionsAndRefusesAnythingElseByName) {
    Testbed::TestbedArguments arguments;
    std::string error;
    // Repeated --add options collect in the order given, with other options allowed between them,
    // and --threads is accepted both with a separate value and with an equals sign.
    ASSERT_TRUE(Parse({"--threads", "2", "--add", "a.obj", "--add-terminal-size", "4.5", "--add", "b.ply",
                       "--threads=1", "--help"},
                      arguments, error))
        << error;
    EXPECT_EQ(arguments.added.files, (std::vector<std::string>{"a.obj", "b.ply"}));
    EXPECT_EQ(arguments.added.options.terminalSize, 4.5);
    EXPECT_FALSE(arguments.added.lengthGiven);
    EXPECT_TRUE(arguments.help);

    Testbed::TestbedArguments sized;
    ASSERT_TRUE(Parse({"--add-length", "80"}, sized, error)) << error;
    EXPECT_TRUE(sized.added.lengthGiven);
    EXPECT_EQ(sized.added.options.length, 80.0);

    struct Case {
        std::vector<const char*> words;
        const char* error;
    };
    // Each message quotes the offending word or option. In the last case a valid --add comes
    // first, and the bad size after it still refuses the whole line.
    const Case cases[] = {
        {{"cow.obj"}, "unknown argument 'cow.obj'"},
        {{"--add"}, "--add needs a value"},
        {{"--add-length", "0"}, "--add-length '0' is not a positive number"},
        {{"--add", "a.obj", "--add-terminal-size", "x"}, "--add-terminal-size 'x' is not a positive number"},
    };
    for (const Case& c : cases) {
        Testbed::TestbedArguments refused;
        EXPECT_FALSE(Parse(c.words, refused, error)) << c.error;
        // The string is shared by all the cases, so comparing the full text also catches a refusal
        // that left the previous message in place.
        EXPECT_EQ(error, c.error);
    }
}

TEST(TestbedCommandLine, AddedModelsTakeTheCowsSizeAndTerminalCountUnlessTheUserSetsThem) {
    Testbed::BodyMeasure cow;
    cow.length = 62.5;
    cow.terminals = 172;

    AddedModels plain;
    // With nothing set by the user, length and terminal count come from the cow, while
    // terminalSize stays 0.0.
    const ModelImportOptions fromCow = Testbed::TestbedImportOptions(plain, cow);
    EXPECT_EQ(fromCow.length, 62.5);
    EXPECT_EQ(fromCow.terminals, 172);
    EXPECT_EQ(fromCow.terminalSize, 0.0);

    AddedModels given;
    given.options.length = 200;
    // The flag goes with the length, as it does after parsing --add-length; here 200 must win over
    // the cow's 62.5.
    given.lengthGiven = true;
    given.options.terminalSize = 7;
    const ModelImportOptions fromUser = Testbed::TestbedImportOptions(given, cow);
    EXPECT_EQ(fromUser.length, 200.0);
    EXPECT_EQ(fromUser.terminalSize, 7.0);
}
