#pragma once
// The process-wide number of threads the step may use, set once from a program's command line
// (`--threads N`). Without it every hardware thread is used; 1 gives the single-threaded step.
// The result of a step is the same for every count.

#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <utility>

namespace Physics {

// Threads the machine offers (at least 1).
int HardwareThreads();

// A whole number from 1 up, and nothing after it; false for anything else (0, negative, empty,
// not a number, absurdly large).
bool ParseThreadCount(const char* text, int* count);

// Finds `--threads N` (or `--threads=N`) in argv. Returns true with *count set to N, or to
// HardwareThreads() when the option is absent; false with *error saying why when its value is
// missing or bad.
bool ThreadCountFromArguments(int argc, char** argv, int* count, const char** error);

// The pool at `threads` threads, the calling thread among them, for whatever Run is given:
// a program runs its setup and its main loop in it. More threads than the machine has are
// allowed; they then share its cores. A limit made while another lives gets no more threads
// than that one (a test suite run at a chosen count keeps to it).
class ThreadLimit {
public:
    explicit ThreadLimit(int threads)
        : threads_(Within(threads)),
          limit_(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads_)),
          arena_(threads_),
          outer_(Innermost()) {
        Innermost() = this;
    }
    ~ThreadLimit() { Innermost() = outer_; }
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;

    int Threads() const { return threads_; }
    // Calls f() with the pool at this many threads and returns what it returns.
    template <typename F>
    auto Run(F&& f) -> decltype(f()) {
        return arena_.execute(std::forward<F>(f));
    }

private:
    // The limits live on the main thread, one inside the other.
    static ThreadLimit*& Innermost() {
        static ThreadLimit* innermost = nullptr;
        return innermost;
    }
    static int Within(int threads) {
        const ThreadLimit* outer = Innermost();
        return outer && outer->threads_ < threads ? outer->threads_ : threads;
    }

    int threads_;
    tbb::global_control limit_;
    tbb::task_arena arena_;
    ThreadLimit* outer_;
};

}  // namespace Physics
