#pragma once
// Which instruction sets the step's hot loops may use. On x86 those loops get a second copy
// compiled for AVX2, and the program picks one when it starts; both copies give the same
// results to the bit (neither uses fused multiply-add).

#if defined(__x86_64__) || defined(__i386__)
#define PHYSICS_AVX2_COPIES 1
#endif

namespace Physics {

// Whether this processor runs the copies of the hot loops compiled for AVX2.
inline bool ProcessorHasAvx2() {
#ifdef PHYSICS_AVX2_COPIES
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

}  // namespace Physics
