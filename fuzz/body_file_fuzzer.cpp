// The testbed's body file: the input is written to disk and read as the testbed reads it. A
// file that reads must hold a sound body, and writing it back must give a file that reads the
// same.

#include "testbed/meshbody/MBFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
void Check(bool condition, const char* what)
{
    if (!condition)
    {
        fprintf(stderr, "body file fuzzer: %s\n", what);
        abort();
    }
}

// The reader takes a file name: work in a folder of this process's own.
const char* WorkingFile()
{
    static std::string path;
    if (path.empty())
    {
        // In memory where the system offers it: the writer syncs every file it writes, which on
        // a disk costs more than everything else of an input together.
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pattern += "/ghoulfall_fuzz_body_XXXXXX";
        Check(mkdtemp(&pattern[0]) != nullptr, "cannot make a working folder");
        path = pattern + "/fuzz.mb";
        static std::string folder = pattern;
        atexit([] {
            unlink((folder + "/fuzz.mb").c_str());
            unlink((folder + "/again.mb").c_str());
            rmdir(folder.c_str());
        });
    }
    return path.c_str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string fileName = WorkingFile();
    FILE* file = fopen(fileName.c_str(), "wb");
    Check(file && fwrite(data, 1, size, file) == size && fclose(file) == 0, "cannot write the input");

    Testbed::MBFileContents contents;
    std::string error;
    if (!Testbed::ReadMBFile(fileName, contents, error))
    {
        Check(!error.empty(), "a refused file without a message");
        return 0;
    }
    Check(contents.filterWidth >= 1 && contents.filterWeights.size() == size_t(contents.filterWidth),
          "filter width and weights disagree");
    for (double w : contents.filterWeights)
        Check(std::isfinite(w), "a weight that is not finite");
    Check(contents.terminalSize > 0.0 && std::isfinite(contents.terminalSize), "an unusable terminal size");
    if (contents.hasBlueprint)
    {
        Check(contents.width >= 2 && contents.height >= 2 && contents.depth >= 2, "a blueprint below 2 cells");
        Check(contents.terminalGrid.size() ==
                  size_t(contents.width) * size_t(contents.height) * size_t(contents.depth),
              "a grid of the wrong length");
        Check(contents.terminalGrid.find_first_not_of("01") == std::string::npos, "a grid of other characters");
    }

    const std::string again = fileName.substr(0, fileName.rfind('/')) + "/again.mb";
    Check(Testbed::WriteMBFile(again, contents, error), "a file that read could not be written back");
    Testbed::MBFileContents reread;
    if (!Testbed::ReadMBFile(again, reread, error))
    {
        fprintf(stderr, "body file fuzzer: the written file does not read: %s\n", error.c_str());
        abort();
    }
    Check(reread.mesh == contents.mesh, "the mesh name changed on writing");
    Check(reread.filterWidth == contents.filterWidth && reread.filterWeights == contents.filterWeights,
          "the filter changed on writing");
    Check(reread.terminalSize == contents.terminalSize, "the terminal size changed on writing");
    Check(reread.hasBlueprint == contents.hasBlueprint && reread.width == contents.width &&
              reread.height == contents.height && reread.depth == contents.depth &&
              reread.terminalGrid == contents.terminalGrid,
          "the blueprint changed on writing");
    return 0;
}
