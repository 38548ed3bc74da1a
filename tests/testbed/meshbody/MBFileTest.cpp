/*
 * Checks body files as text, with no mesh or scene: the weights list is parsed directly, the
 * terminal size is formatted directly, and whole files go through WriteMBFile and ReadMBFile. The
 * write tests use real files in the working directory and compare the bytes on disk, so a change
 * of layout or number format shows up here. They also look for names made of a dot and the
 * target's name, since a leftover temporary file would be found there. Each write test uses file
 * names of its own, so the tests do not depend on their order.
 */
#include "testbed/meshbody/MBFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, not a failure.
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
    // With start position 0, rfind can match at the very beginning of the name and nowhere else,
    // which makes it a prefix test.
    while (dirent* entry = readdir(directory))
        if (std::string(entry->d_name).rfind(prefix, 0) == 0) names.push_back(entry->d_name);
    closedir(directory);
    return names;
}

}  // namespace

TEST(MBFileWeights, ReadsEachItemsLeadingNumberRepeatsTheLastAndNamesItemsThatAreNotPlain) {
    struct Case {
        const char* text;
        int32_t count;
        std::vector<double> weights;
        std::vector<std::string> warnings;
    };
    // Builds the expected warning. Items count from 1, and text is the item as it stands between
    // the commas, blanks included, as in ' 7x'.
    const auto notPlain = [](int item, const char* text, const char* read) {
        return "MeshBody.Filter.Weights item " + std::to_string(item) + " '" + text + "' is not a plain number, read as " +
               read;
    };
    // "1,2," at width 4 shows two rules together: the empty text after the last comma is item 3
    // and reads as 0, then that 0 repeats for the fourth weight. The repeat adds no second
    // warning.
    const Case cases[] = {
        {"1,2,3,4", 4, {1, 2, 3, 4}, {}},
        {"1,0.5", 4, {1, 0.5, 0.5, 0.5}, {}},    // fewer values than the width: the last repeats
        {"2", 3, {2, 2, 2}, {}},
        {"1,2,3", 2, {1, 2}, {}},                // extra values are not read
        {" 0.25 ,\t-3e-1 ", 2, {0.25, -0.3}, {}},  // blanks around an entry
        {"anything at all", 0, {}, {}},          // width 0 parses none
        {"1,x", 1, {1}, {}},                     // items past the width are never looked at
        // Not plain: the leading number, else 0, and one warning per item read (a repeated
        // last item is named once).
        {"", 2, {0, 0}, {notPlain(1, "", "0")}},
        {"1,2,", 4, {1, 2, 0, 0}, {notPlain(3, "", "0")}},
        {"1,,3", 3, {1, 0, 3}, {notPlain(2, "", "0")}},
        {" 2.5e1, 7x", 2, {25, 7}, {notPlain(2, " 7x", "7")}},
        {"1;2;3", 3, {1, 1, 1}, {notPlain(1, "1;2;3", "1")}},
        {"1,heavy", 2, {1, 0}, {notPlain(2, "heavy", "0")}},
        {"nan,1e999,-inf", 3, {0, 0, 0}, {notPlain(1, "nan", "0"), notPlain(2, "1e999", "0"), notPlain(3, "-inf", "0")}},
    };
    for (const Case& c : cases) {
        // Both outputs start out filled, so a parser that appended to them, or left them alone at
        // width 0, would fail.
        std::vector<double> weights{99};
        std::vector<std::string> warnings{"stale"};
        Testbed::ParseFilterWeights(c.text, c.count, weights, warnings);
        EXPECT_EQ(weights, c.weights) << c.text;
        EXPECT_EQ(warnings, c.warnings) << c.text;
    }
}

// Shortest and exact are separate demands. A fixed six decimals would turn 1e-7 into 0.000000, and
// seventeen digits would show 0.1 as 0.10000000000000001. The second loop compares without a
// tolerance, because a size that drifts on saving would no longer equal the one that was loaded.
TEST(MBFileSize, TerminalSizesReadBackExactlyInTheirShortestForm) {
    const std::pair<double, const char*> texts[] = {{5.0, "5"}, {12.0, "12"}, {7.6, "7.6"}, {0.1, "0.1"}, {2.25, "2.25"}};
    for (const auto& [size, text] : texts) EXPECT_EQ(Testbed::FormatTerminalSize(size), text);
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
    // The failed rename must leave the directory itself in place, not remove it to make room.
    struct stat status;
    ASSERT_EQ(stat("occupied.MB", &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(FilesStartingWith(".occupied.MB"), std::vector<std::string>{});

    // A directory that does not exist: nothing is created anywhere.
    EXPECT_FALSE(Testbed::WriteMBFile("no such folder/x.MB", contents, error));
    // The string still holds the message of the first failure, so finding the new path proves that
    // it was set again.
    EXPECT_NE(error.find("no such folder/x.MB"), std::string::npos) << error;
}

TEST(MBFileWrite, ReplacesTheFileKeepingItsPermissions) {
    std::ofstream("kept.MB") << "old text";
    // 0640 differs from the 0644 that a new file commonly gets, so a replacement that did not take
    // over the old mode would be noticed.
    ASSERT_EQ(chmod("kept.MB", 0640), 0);
    Testbed::MBFileContents contents;
    contents.mesh = "m.mesh";
    contents.filterWidth = 2;
    contents.filterWeightsText = "1, 2";
    contents.terminalSize = 0.5;
    contents.hasBlueprint = true;
    // 2 x 3 x 2 cells, which the twelve digits of the grid fill exactly.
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
    // The mask drops the file type bits that st_mode carries beside the permissions.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesStartingWith(".kept.MB"), std::vector<std::string>{});
}

// The blueprint flag stays at its default here, and the whole element must then be absent, not
// written empty.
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
    // A fresh object, so the values checked below can come from nowhere but the file.
    Testbed::MBFileContents reread;
    ASSERT_TRUE(Testbed::ReadMBFile("bare.MB", reread, error)) << error;
    EXPECT_FALSE(reread.hasBlueprint);
    EXPECT_EQ(reread.terminalSize, 6.0);
}

// A file written by hand, with notes in it and weights in a loose form, loads and writes back
// what the user wrote: the same weights text, and the same terminal size.
TEST(MBFileWrite, AHandWrittenFileReadsAndWritesBackAsTheUserWroteIt) {
    struct Case {
        const char* weights;
        size_t warnings;
    };
    // The width is 3 in each case. "1;2;3" has no comma, so it is one item, read as 1 and repeated
    // twice, which gives a single warning.
    const Case cases[] = {{"1,1", 0}, {"", 1}, {"1,2,", 1}, {"1,,3", 1}, {" 2.5e1, 7x", 1}, {"1;2;3", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weights);
        // The notes stand before and inside the elements to show that the reader skips them: the
        // size is the text after the note, 7.6, not the note's own "mm".
        std::ofstream("hand.MB") << "<MeshBody><!--Mesh--><Mesh>m.mesh</Mesh>"
                                    "<Filter><Width>3</Width><Weights>" << c.weights << "</Weights></Filter>"
                                    "<TerminalSize><!-- mm -->7.6</TerminalSize></MeshBody>";
        Testbed::MBFileContents contents;
        std::string error;
        ASSERT_TRUE(Testbed::ReadMBFile("hand.MB", contents, error)) << error;
        EXPECT_EQ(contents.mesh, "m.mesh");
        EXPECT_EQ(contents.terminalSize, 7.6);
        EXPECT_EQ(contents.filterWeights.size(), 3u);
        EXPECT_EQ(contents.warnings.size(), c.warnings);

        // Writes over the file just read, so the second read below sees the writer's output and
        // not the handwritten text.
        ASSERT_TRUE(Testbed::WriteMBFile("hand.MB", contents, error)) << error;
        const std::string written = ReadWholeFile("hand.MB");
        EXPECT_NE(written.find("<TerminalSize>7.6</TerminalSize>"), std::string::npos) << written;
        Testbed::MBFileContents reread;
        ASSERT_TRUE(Testbed::ReadMBFile("hand.MB", reread, error)) << error;
        EXPECT_EQ(reread.filterWeightsText, contents.filterWeightsText);  // the parser drops leading blanks
        EXPECT_EQ(reread.terminalSize, 7.6);
    }
}
