#include "frame/ScreenshotName.h"

#include <sys/stat.h>

std::string FreeScreenshotName(const std::string& folder)
{
    for (int n = 1;; ++n)
    {
        const std::string name = "screenshot_" + std::to_string(n) + ".png";
        // Anything of that name counts as taken, a folder included: the picture could not be
        // written there.
        struct stat status;
        if (lstat((folder + "/" + name).c_str(), &status) != 0)
            return name;
    }
}
