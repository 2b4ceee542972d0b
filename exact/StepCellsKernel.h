#pragma once

// Included by each build of the step; internal linkage keeps every build's code its own.

#include <cstddef>

namespace dravolin::exact {
namespace {

inline void StepLoop(const double* __restrict in, double* __restrict out, std::size_t count, double up, double down) {
    for (std::size_t i = 0; i < count; ++i) out[i] = up * in[i] + down * in[i + 1];
}

// A block of cells at a time, so the block's sums stay in the first cache while every outcome
// adds to them; within a cell the outcomes add in their order, in every build alike.
inline void OutcomesLoop(const double* __restrict in, double* __restrict out, std::size_t count,
                         const double* __restrict chance, const std::size_t* __restrict offset, std::size_t outcomes) {
    if (outcomes == 2) {
        // Win or lose, in one pass: the same two products and one sum as the blocks make.
        const double* first = in + offset[0];
        const double* second = in + offset[1];
        const double p = chance[0], q = chance[1];
        for (std::size_t i = 0; i < count; ++i) out[i] = p * first[i] + q * second[i];
        return;
    }
    constexpr std::size_t kBlock = 512;
    for (std::size_t start = 0; start < count; start += kBlock) {
        const std::size_t end = count - start < kBlock ? count : start + kBlock;
        const double* first = in + offset[0];
        for (std::size_t i = start; i < end; ++i) out[i] = chance[0] * first[i];
        for (std::size_t k = 1; k < outcomes; ++k) {
            const double p = chance[k];
            const double* from = in + offset[k];
            for (std::size_t i = start; i < end; ++i) out[i] += p * from[i];
        }
    }
}

}  // namespace
}  // namespace dravolin::exact
