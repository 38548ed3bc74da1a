#include "testbed/meshbody/MBFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

std::string ReadWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names in the working directory that start with prefix.
std::vector<std::string> FilesStartingWith(const std::string& prefix) {
    std::vector<std::string> names;
    DIR* directory = opendir(".");
    while (dirent* entry = readdir(directory))
        if (std::string(entry->d_name).rfind(prefix, 0) == 0) names.push_back(entry->d_name);
    closedir(directory);
    return names;
}

}  // namespace

TEST(MBFileWeights, ParsesTheFirstWidthEntriesAndRepeatsTheLast) {
    struct Case {
        const char* text;
        int32_t count;
        std::vector<double> weights;
    };
    const Case cases[] = {
        {"1,2,3,4", 4, {1, 2, 3, 4}},
        {"1,0.5", 4, {1, 0.5, 0.5, 0.5}},    // fewer values than the width: the last repeats
        {"2", 3, {2, 2, 2}},
        {"1,2,3", 2, {1, 2}},                // extra values are not read
        {" 0.25 ,\t-3e-1 ", 2, {0.25, -0.3}},  // blanks around an entry
        {"anything at all", 0, {}},          // width 0 parses none
    };
    for (const Case& c : cases) {
        std::vector<double> weights{99};
        std::string error;
        EXPECT_TRUE(Testbed::ParseFilterWeights(c.text, c.count, weights, error)) << c.text << ": " << error;
        EXPECT_EQ(weights, c.weights) << c.text;
    }
}

TEST(MBFileWeights, AnEntryThatIsNotANumberIsNamed) {
    struct Case {
        const char* text;
        int32_t count;
        const char* error;
    };
    const Case cases[] = {
        {"1,x", 2, "MeshBody.Filter.Weights entry 2 'x' is not a number"},
        {"", 1, "MeshBody.Filter.Weights entry 1 '' is not a number"},
        {"1,,3", 3, "MeshBody.Filter.Weights entry 2 '' is not a number"},
        {"1,2,", 3, "MeshBody.Filter.Weights entry 3 '' is not a number"},
        {"2abc", 1, "MeshBody.Filter.Weights entry 1 '2abc' is not a number"},
        {"nan", 1, "MeshBody.Filter.Weights entry 1 'nan' is not a number"},
        {"1e999", 1, "MeshBody.Filter.Weights entry 1 '1e999' is not a number"},
    };
    for (const Case& c : cases) {
        std::vector<double> weights;
        std::string error;
        EXPECT_FALSE(Testbed::ParseFilterWeights(c.text, c.count, weights, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    // Entries past the width are never looked at.
    std::vector<double> weights;
    std::string error;
    EXPECT_TRUE(Testbed::ParseFilterWeights("1,x", 1, weights, error));
}

TEST(MBFileSize, TerminalSizesReadBackExactlyAndWholeOnesStayWhole) {
    EXPECT_EQ(Testbed::FormatTerminalSize(5.0), "5");
    EXPECT_EQ(Testbed::FormatTerminalSize(12.0), "12");
    for (double size : {4.1, 0.1, 2.25, 1e-7, 123456.789})
        EXPECT_EQ(std::atof(Testbed::FormatTerminalSize(size).c_str()), size) << size;
}

TEST(MBFileWrite, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    // A directory in the file's place: the rename over it fails after the new text was written.
    ASSERT_EQ(mkdir("occupied.MB", 0755), 0);
    Testbed::MBFileContents contents;
    contents.mesh = "m.mesh";
    contents.filterWeightsText = "1";
    contents.terminalSize = 5;
    contents.width = contents.height = contents.depth = 2;
    contents.terminalGrid = "11111111";
    std::string error;
    EXPECT_FALSE(Testbed::WriteMBFile("occupied.MB", contents, error));
    EXPECT_NE(error.find("cannot write 'occupied.MB'"), std::string::npos) << error;
    struct stat status;
    ASSERT_EQ(stat("occupied.MB", &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(FilesStartingWith(".occupied.MB"), std::vector<std::string>{});

    // A directory that does not exist: nothing is created anywhere.
    EXPECT_FALSE(Testbed::WriteMBFile("no such folder/x.MB", contents, error));
    EXPECT_NE(error.find("no such folder/x.MB"), std::string::npos) << error;
}

TEST(MBFileWrite, ReplacesTheFileKeepingItsPermissions) {
    std::ofstream("kept.MB") << "old text";
    ASSERT_EQ(chmod("kept.MB", 0640), 0);
    Testbed::MBFileContents contents;
    contents.mesh = "m.mesh";
    contents.filterWidth = 2;
    contents.filterWeightsText = "1, 2";
    contents.terminalSize = 0.5;
    contents.hasBlueprint = true;
    contents.width = 2, contents.height = 3, contents.depth = 2;
    contents.terminalGrid = "101010101010";
    std::string error;
    ASSERT_TRUE(Testbed::WriteMBFile("kept.MB", contents, error)) << error;

    EXPECT_EQ(ReadWholeFile("kept.MB"),
              "<MeshBody>\n"
              "    <Mesh>m.mesh</Mesh>\n"
              "    <Filter>\n"
              "        <Width>2</Width>\n"
              "        <Weights>1, 2</Weights>\n"
              "    </Filter>\n"
              "    <TerminalSize>0.5</TerminalSize>\n"
              "    <Blueprint>\n"
              "        <Width>2</Width>\n"
              "        <Height>3</Height>\n"
              "        <Depth>2</Depth>\n"
              "        <TerminalGrid>101010101010</TerminalGrid>\n"
              "    </Blueprint>\n"
              "</MeshBody>\n");
    struct stat status;
    ASSERT_EQ(stat("kept.MB", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesStartingWith(".kept.MB"), std::vector<std::string>{});
}

TEST(MBFileWrite, ContentsWithoutABlueprintReadBackWithoutOne) {
    Testbed::MBFileContents contents;
    contents.mesh = "m.mesh";
    contents.filterWidth = 2;
    contents.filterWeightsText = "1,1";
    contents.terminalSize = 6;
    std::string error;
    ASSERT_TRUE(Testbed::WriteMBFile("bare.MB", contents, error)) << error;

    EXPECT_EQ(ReadWholeFile("bare.MB"),
              "<MeshBody>\n"
              "    <Mesh>m.mesh</Mesh>\n"
              "    <Filter>\n"
              "        <Width>2</Width>\n"
              "        <Weights>1,1</Weights>\n"
              "    </Filter>\n"
              "    <TerminalSize>6</TerminalSize>\n"
              "</MeshBody>\n");
    Testbed::MBFileContents reread;
    ASSERT_TRUE(Testbed::ReadMBFile("bare.MB", reread, error)) << error;
    EXPECT_FALSE(reread.hasBlueprint);
    EXPECT_EQ(reread.terminalSize, 6.0);
}
