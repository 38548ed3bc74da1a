#include "ProcessLauncher.h"

#include <spawn.h>
#include <unistd.h>

#include <climits>
#include <vector>

extern char** environ;

namespace Platform
{

std::string WorkingDirectoryOf(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return path;
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool StartProgram(const std::string& path)
{
    if (path.empty())
        return false;

    // A path without a separator names its own working directory, so such a start fails; that
    // is kept rather than guessed around. The child changes directory before it executes, so a
    // relative program path must be made absolute or it would be looked up from the new directory.
    const std::string directory = WorkingDirectoryOf(path);
    std::string program = path;
    if (program[0] != '/')
    {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        program = std::string(cwd) + "/" + program;
    }

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    bool ok = posix_spawn_file_actions_addchdir_np(&actions, directory.c_str()) == 0 &&
              posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;

    std::vector<char> argv0(program.begin(), program.end());
    argv0.push_back('\0');
    char* argv[] = {argv0.data(), nullptr};
    pid_t pid = 0;
    if (ok)
        ok = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ok;
}

} // namespace Platform
