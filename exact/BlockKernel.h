#pragma once

// The block walk's inner loops, compiled once per instruction set like the exact step (see
// StepCells.h). Plain data and plain functions only: a library template instantiated in a build
// for a newer CPU could be the copy the linker keeps for everyone. Each lane does the same
// products and sums in the same order in every build, and none is fused, so all give the same
// doubles.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dravolin::exact {

// For each of `count` frequencies with round transform z, the sums over lags s of
// rows[s x cells + j] z^s, one per stop cell j, stopping once |z^s|^2 is at most the frequency's
// limit (asked every 8 lags) or the rows run out.
struct PowerSumTask {
    const double* zRe;
    const double* zIm;
    const double* limit;
    std::size_t count;
    const double* rows;  // lag by lag
    std::size_t cells;
    std::size_t lags;
    double* sumRe;  // count x cells, frequency by frequency
    double* sumIm;
    double* scratch;  // 8 x cells doubles
};
using PowerSums = void (*)(const PowerSumTask& task);

// One round of a stretch of cells: out[x - outLow] += chance[k] x in[x - cells[k] - inLow] for each
// move k in order, for x in outLow .. outLow + outCount - 1 and x - cells[k] in
// inLow .. inLow + inCount - 1. `out` starts zeroed.
struct StretchRoundTask {
    const double* in;
    std::int64_t inLow;
    std::int64_t inCount;
    double* out;
    std::int64_t outLow;
    std::int64_t outCount;
    const std::int64_t* cells;
    const double* chance;
    std::size_t moves;
};
using StretchRound = void (*)(const StretchRoundTask& task);

void PowerSumsBaseline(const PowerSumTask& task);
void StretchRoundBaseline(const StretchRoundTask& task);
#if defined(DRAVOLIN_X86_64_PATHS)
void PowerSumsX86_64V3(const PowerSumTask& task);
void StretchRoundX86_64V3(const StretchRoundTask& task);
#endif

// The widest builds this CPU runs.
PowerSums BestPowerSums();
StretchRound BestStretchRound();

// Every build this CPU runs, the baseline first: for tests that hold them to the same bits.
struct BlockKernels {
    PowerSums powerSums;
    StretchRound stretchRound;
};
std::vector<BlockKernels> SupportedBlockKernels();

}  // namespace dravolin::exact
