/*
 * Picks the thread count from the command line. The scan begins with the hardware count and lets
 * every `--threads` value it meets overwrite it through ParseThreadCount, so the last one wins;
 * the first bad value ends the scan with an error.
 */
#include "ThreadCount.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Physics {

namespace {
// More threads than this is a typing error, not a machine.
constexpr long kMostThreads = 4096;
}  // namespace

int HardwareThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

bool ParseThreadCount(const char* text, int* count) {
    // strtol would skip leading blanks and take a sign; asking for a digit first refuses " 4" and
    // "+4".
    if (!text || *text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // errno reports overflow here; *count is written only once this test has passed.
    if (errno != 0 || *end != '\0' || n < 1 || n > kMostThreads) return false;
    *count = static_cast<int>(n);
    return true;
}

bool ThreadCountFromArguments(int argc, char** argv, int* count, const char** error) {
    *count = HardwareThreads();
    static const char kOption[] = "--threads";
    const size_t length = sizeof kOption - 1;
    for (int a = 1; a < argc; ++a) {
        const char* value = nullptr;
        if (std::strcmp(argv[a], kOption) == 0) {
            value = a + 1 < argc ? argv[a + 1] : nullptr;
            ++a;
        } else if (std::strncmp(argv[a], kOption, length) == 0 && argv[a][length] == '=') {
            value = argv[a] + length + 1;
        } else {
            continue;
        }
        // A missing value arrives as null and is refused like a bad one.
        if (!ParseThreadCount(value, count)) {
            *error = "--threads takes a whole number of threads, 1 or more";
            return false;
        }
    }
    return true;
}

}  // namespace Physics
