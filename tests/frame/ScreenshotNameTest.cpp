/*
 * Checks that the free screenshot name carries the lowest number, counted from 1, that nothing in
 * the folder bears yet. Each case fills a fresh temporary folder, asks for the name and removes
 * the folder again. The last test does the same through the working folder, which it has to change
 * and restore.
 */
#include "frame/ScreenshotName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

TEST(FreeScreenshotName, TakesTheSmallestNumberNoFileHasYet)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> present;
        const char* expected;
    };
    const Case cases[] = {
        {"an empty folder", {}, "screenshot_1.png"},
        // Another program of the run folder wrote these: its pictures are kept.
        {"1 and 2 taken", {"screenshot_1.png", "screenshot_2.png"}, "screenshot_3.png"},
        {"a gap is filled first", {"screenshot_1.png", "screenshot_3.png"}, "screenshot_2.png"},
        {"only a later one taken", {"screenshot_2.png"}, "screenshot_1.png"},
        {"numbers past 9 count as numbers",
         {"screenshot_1.png", "screenshot_2.png", "screenshot_3.png", "screenshot_4.png", "screenshot_5.png",
          "screenshot_6.png", "screenshot_7.png", "screenshot_8.png", "screenshot_9.png", "screenshot_10.png"},
         "screenshot_11.png"},
        {"other names do not count", {"screenshot_1.jpg", "screenshot_01.png", "shot_1.png"}, "screenshot_1.png"},
        {"a folder of that name is taken too", {"screenshot_1.png/"}, "screenshot_2.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // mkdtemp writes the unique name over the X characters, so the pattern has to be a
        // writable array, made anew for each case.
        char pattern[] = "/tmp/screenshot-name-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string folder = pattern;
        for (const std::string& name : c.present)
        {
            // A name ending in a slash stands for a folder, any other for a file. The temporary
            // stream closes at once, so the file is there before the name is asked for.
            if (name.back() == '/')
                ASSERT_EQ(mkdir((folder + "/" + name).c_str(), 0755), 0);
            else
                std::ofstream(folder + "/" + name) << "picture";
        }
        EXPECT_EQ(FreeScreenshotName(folder), c.expected);
        std::system(("rm -rf '" + folder + "'").c_str());
    }
}

TEST(FreeScreenshotName, LooksInTheWorkingFolderByDefault)
{
    char pattern[] = "/tmp/screenshot-name-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char old[4096];
    // The working folder belongs to the whole process; without the way back, later tests would run
    // in a removed folder.
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(pattern), 0);
    std::ofstream("screenshot_1.png") << "picture";
    EXPECT_EQ(FreeScreenshotName(), "screenshot_2.png");
    ASSERT_EQ(chdir(old), 0);
    std::system(("rm -rf '" + std::string(pattern) + "'").c_str());
}
