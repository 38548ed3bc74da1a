#pragma once
// Which instruction sets the step's hot loops may use. On x86 those loops get a second copy
// compiled for AVX2, and every call picks one through UseAvx2Copies(); both copies give the
// same results to the bit (the engine is built without fused multiply-add, and no copy
// reorders a sum), which a test can check by running both on one processor.

#if defined(__x86_64__) || defined(__i386__)
#define PHYSICS_AVX2_COPIES 1
#endif

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace Physics {

// Whether this processor has AVX2 at all.
inline bool ProcessorHasAvx2() {
#ifdef PHYSICS_AVX2_COPIES
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

namespace Detail {
// On where the processor has AVX2, unless the environment sets PHYSICS_PLAIN_VECTORS (to
// anything but "0"), so a whole program can be run on the plain path for comparison.
inline std::atomic<bool>& Avx2CopiesSwitch() {
    static std::atomic<bool> on{[] {
        const char* plain = std::getenv("PHYSICS_PLAIN_VECTORS");
        return ProcessorHasAvx2() && !(plain && *plain && std::string_view(plain) != "0");
    }()};
    return on;
}
}  // namespace Detail

// Whether the hot loops run their AVX2 copies now.
inline bool UseAvx2Copies() { return Detail::Avx2CopiesSwitch().load(std::memory_order_relaxed); }

// Turns the AVX2 copies on or off for the whole process (between steps, never during one);
// on takes effect only where the processor has AVX2. Returns whether they are on afterwards.
inline bool SetAvx2Copies(bool on) {
    Detail::Avx2CopiesSwitch().store(on && ProcessorHasAvx2(), std::memory_order_relaxed);
    return UseAvx2Copies();
}

}  // namespace Physics
