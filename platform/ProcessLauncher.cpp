#include "ProcessLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

namespace Platform
{

namespace
{
ProgramStart Failed(int error)
{
    return ProgramStart{false, error};
}

// Closes every descriptor above the standard streams except keep. Runs in the child between
// fork and exec, so it makes system calls only.
void CloseAllButStandardStreamsAnd(int keep)
{
    const unsigned first = STDERR_FILENO + 1;
    if (static_cast<unsigned>(keep) > first)
        close_range(first, static_cast<unsigned>(keep) - 1, 0);
    close_range(static_cast<unsigned>(keep) + 1, ~0U, 0);
}
} // namespace

std::string WorkingDirectoryOf(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return path;
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

ProgramStart StartProgram(const std::string& path)
{
    if (path.empty())
        return Failed(ENOENT);

    // A path without a separator names its own working directory, so such a start fails; that
    // is kept rather than guessed around. The child changes directory before it executes, so a
    // relative program path must be made absolute or it would be looked up from the new directory.
    const std::string directory = WorkingDirectoryOf(path);
    std::string program = path;
    if (program[0] != '/')
    {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return Failed(errno);
        program = std::string(cwd) + "/" + program;
    }
    std::vector<char> argv0(program.begin(), program.end());
    argv0.push_back('\0');
    char* argv[] = {argv0.data(), nullptr};

    // The child reports why it could not execute through a pipe that a successful exec closes:
    // end of file means the program runs, an error number means it never did. Whether a spawn
    // call itself reports a missing program differs between C libraries; this does not.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return Failed(errno);
    const pid_t pid = fork();
    if (pid < 0)
    {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return Failed(error);
    }
    if (pid == 0)
    {
        // The parent has other threads: only system calls from here to exec or exit.
        close(report[0]);
        if (chdir(directory.c_str()) == 0)
        {
            CloseAllButStandardStreamsAnd(report[1]);
            execve(argv[0], argv, environ);
        }
        const int error = errno;
        ssize_t written;
        do
            written = write(report[1], &error, sizeof error);
        while (written < 0 && errno == EINTR);
        _exit(127);
    }

    close(report[1]);
    int childError = 0;
    ssize_t got;
    do
        got = read(report[0], &childError, sizeof childError);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childError))
    {
        // The child is about to exit without having run anything; it must not linger.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
        {
        }
        return Failed(childError);
    }
    return ProgramStart{true, 0};
}

std::string StartFailureText(const std::string& path, const ProgramStart& start)
{
    return "Could not start " + path + ": " + std::strerror(start.error);
}

bool StartProgramOrSayWhy(const std::string& path)
{
    const ProgramStart start = StartProgram(path);
    if (!start.started)
    {
        std::printf("%s\n", StartFailureText(path, start).c_str());
        std::fflush(stdout);
    }
    return start.started;
}

} // namespace Platform
