#include "sim/CpuFeatures.h"

namespace dravolin::sim {

#if defined(DRAVOLIN_X86_64_PATHS)
// clang 15, the fuzzers' compiler, knows no level names here: ask for the features that set
// the levels apart and that the builds use.
#if defined(__clang__)
bool HasX86_64V3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("popcnt") &&
           __builtin_cpu_supports("sse4.2");
}
bool HasX86_64V4() {
    return HasX86_64V3() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl");
}
#else
bool HasX86_64V3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("x86-64-v3") != 0;
}
bool HasX86_64V4() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("x86-64-v4") != 0;
}
#endif
#else
bool HasX86_64V3() { return false; }
bool HasX86_64V4() { return false; }
#endif

}  // namespace dravolin::sim
