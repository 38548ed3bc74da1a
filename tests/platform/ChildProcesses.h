#pragma once
// Waits for the programs a test started: once they are all reaped, whatever they were going to
// write is written, so a test can check what did not happen without guessing a delay.

#include <sys/wait.h>

#include <cerrno>

// Waits until every child process of this process has ended; returns how many there were.
inline int ReapChildren()
{
    int count = 0;
    for (;;)
    {
        const pid_t pid = waitpid(-1, nullptr, 0);
        if (pid > 0)
            ++count;
        else if (errno != EINTR)
            return count;
    }
}
