#pragma once
// The process-wide number of threads the step may use, set once from a program's command line
// (`--threads N`). Without it every core is used; 1 gives the single-threaded step. The result
// of a step is the same for every count.

#include <memory>

namespace Physics {

// Threads the machine offers (at least 1).
int HardwareThreads();

// A whole number from 1 up, and nothing after it; false for anything else (0, negative, empty,
// not a number, too large).
bool ParseThreadCount(const char* text, int* count);

// Finds `--threads N` (or `--threads=N`) in argv. Returns true with *count set to N, or to
// HardwareThreads() when the option is absent; false with *error saying why when its value is
// missing or bad.
bool ThreadCountFromArguments(int argc, char** argv, int* count, const char** error);

// Limits the pool to `threads` while it lives; create it in main, before the first step.
class ThreadLimit {
public:
    explicit ThreadLimit(int threads);
    ~ThreadLimit();
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;
    int Threads() const { return threads_; }

private:
    struct Control;  // the pool's limit
    int threads_;
    std::unique_ptr<Control> control_;
};

}  // namespace Physics
