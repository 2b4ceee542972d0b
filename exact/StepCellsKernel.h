#pragma once

// Included by each build of the step; internal linkage keeps every build's code its own.

#include <cstddef>

namespace dravolin::exact {
namespace {

inline void StepLoop(const double* __restrict in, double* __restrict out, std::size_t count, double up, double down) {
    for (std::size_t i = 0; i < count; ++i) out[i] = up * in[i] + down * in[i + 1];
}

}  // namespace
}  // namespace dravolin::exact
