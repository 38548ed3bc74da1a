#include "ProcessLauncher.h"

#include "ChildProcesses.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using Platform::ProgramStart;
using Platform::StartFailureText;
using Platform::StartProgram;
using Platform::StartProgramOrSayWhy;
using Platform::WorkingDirectoryOf;

TEST(WorkingDirectoryOf, IsThePartBeforeTheLastSeparator)
{
    struct Case
    {
        const char* path;
        const char* directory;
    };
    for (const Case& c : {Case{"./MoofallDemo", "."}, Case{"a/b/prog", "a/b"}, Case{"/usr/bin/env", "/usr/bin"},
                          Case{"/prog", "/"}, Case{"prog", "prog"}, Case{"dir/", "dir"}})
    {
        EXPECT_EQ(WorkingDirectoryOf(c.path), c.directory) << c.path;
    }
}

namespace
{
// Runs each test in a temporary folder of its own, restoring the working directory afterwards.
class StartProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Programs an earlier test started must not count as this one's.
        ReapChildren();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        mOldCwd = cwd;
        char pattern[] = "/tmp/start-program-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
        ASSERT_EQ(chdir(mDir.c_str()), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(mOldCwd.c_str()), 0);
        std::system(("rm -rf '" + mDir + "'").c_str());
    }

    // A shell script that writes what it sees into the file named report, in its working directory.
    void WriteScript(const std::string& path)
    {
        std::ofstream script(path);
        script << "#!/bin/sh\n"
               << "{ echo \"cwd=$(pwd -P)\"; echo \"args=$#\"; "
               << "if [ -e /proc/$$/fd/37 ]; then echo fd37=open; else echo fd37=closed; fi; } > report.tmp\n"
               << "mv report.tmp report\n";
        script.close();
        chmod(path.c_str(), 0755);
    }

    // The report of the started script, waiting for it at most a few seconds.
    static std::string WaitForReport(const std::string& path)
    {
        for (int i = 0; i < 100; ++i)
        {
            std::ifstream in(path);
            if (in)
            {
                std::stringstream s;
                s << in.rdbuf();
                return s.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "";
    }

    std::string mOldCwd;
    std::string mDir;
};
} // namespace

TEST_F(StartProgramTest, RunsAProgramInItsOwnFolderWithNoArgumentsAndOnlyTheStandardStreams)
{
    ASSERT_EQ(mkdir("sibling", 0755), 0);
    WriteScript("sibling/prog");
    // An open descriptor without close-on-exec, as a library might leave one.
    const int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dup2(fd, 37), 37);

    EXPECT_TRUE(StartProgram("./sibling/prog").started);
    const std::string report = WaitForReport("sibling/report");
    close(37);
    close(fd);

    char real[4096];
    ASSERT_NE(realpath("sibling", real), nullptr);
    EXPECT_EQ(report, "cwd=" + std::string(real) + "\nargs=0\nfd37=closed\n");
}

TEST_F(StartProgramTest, AnAbsolutePathWorksFromAnyWorkingDirectory)
{
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    WriteScript(mDir + "/prog");
    ASSERT_EQ(chdir("elsewhere"), 0);
    EXPECT_TRUE(StartProgram(mDir + "/prog").started);
    char real[4096];
    ASSERT_NE(realpath(mDir.c_str(), real), nullptr);
    EXPECT_EQ(WaitForReport(mDir + "/report"), "cwd=" + std::string(real) + "\nargs=0\nfd37=closed\n");
}

TEST_F(StartProgramTest, ReportsWhyAProgramCannotBeStarted)
{
    WriteScript("prog");
    ASSERT_EQ(mkdir("folder", 0755), 0);
    // A script that never gets to run: its file may not be executed.
    WriteScript("folder/readable");
    ASSERT_EQ(chmod("folder/readable", 0644), 0);
    // Executable, but the interpreter it names is not there.
    {
        std::ofstream script("folder/orphan");
        script << "#!/no/such/interpreter\n";
    }
    ASSERT_EQ(chmod("folder/orphan", 0755), 0);

    struct Case
    {
        const char* path;
        int error;
        const char* why;
    };
    for (const Case& c : {Case{"./missing", ENOENT, "no such file"},
                          Case{"./folder/readable", EACCES, "not executable"},
                          Case{"./folder/orphan", ENOENT, "its interpreter is missing"},
                          Case{"./folder", EACCES, "a folder"},
                          Case{"./missing/prog", ENOENT, "its folder is missing"},
                          Case{"prog", ENOTDIR, "a path without a separator is its own working directory"},
                          Case{"", ENOENT, "empty path"}})
    {
        const ProgramStart start = StartProgram(c.path);
        EXPECT_FALSE(start.started) << c.why;
        EXPECT_EQ(start.error, c.error) << c.why << ": " << std::strerror(start.error);
    }
    // A start that failed leaves no process behind; one that ran anyway would be reaped here and
    // would have written its report by then.
    EXPECT_EQ(ReapChildren(), 0);
    EXPECT_NE(access("report", F_OK), 0) << "the script ran although it should not have";
    EXPECT_NE(access("folder/report", F_OK), 0) << "the unexecutable script ran";
}

TEST_F(StartProgramTest, AFailedStartSaysWhatAndWhyInOneLine)
{
    EXPECT_EQ(StartFailureText("./StrollDemo", ProgramStart{false, ENOENT}),
              "Could not start ./StrollDemo: No such file or directory");

    WriteScript("prog");
    ASSERT_EQ(chmod("prog", 0644), 0);
    testing::internal::CaptureStdout();
    const bool missing = StartProgramOrSayWhy("./StrollDemo");
    const bool unexecutable = StartProgramOrSayWhy("./prog");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not start ./StrollDemo: No such file or directory\n"
                                                      "Could not start ./prog: Permission denied\n");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(unexecutable);

    // A program that starts says nothing.
    ASSERT_EQ(chmod("prog", 0755), 0);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(StartProgramOrSayWhy("./prog"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(WaitForReport("report"), "");
}
