#pragma once

// Between the dispatcher and the builds of the fast engine, one per instruction set. Plain data
// and plain functions only: a library template instantiated in a build for a newer CPU could be
// the copy the linker keeps for everyone.

#include <cstdint>

namespace dravolin::sim::fast {

// A run as the engine sees it: the inputs as the rounds use them, and the result fields it
// tallies into while it goes, so that a progress call reads the same records as in the
// straightforward loop.
struct RunInput {
    std::uint32_t seed;
    std::int32_t threshold;  // draw r wins when r < threshold, 0..32768
    std::int32_t simulationCount;
    std::int32_t start;      // deposit + bonus, read signed
    std::uint32_t bet;
    std::int32_t newBet;
    std::int32_t newBetBalance;
    bool switchRule;  // whether a switch can happen at all
    std::int32_t rangeStart;
    std::int32_t rangeEnd;
    std::uint32_t histogramGap;
    std::int32_t histogramTop;  // 39 x gap, read signed
    bool stickyBonus;
    std::uint32_t bonus;
    std::uint32_t deposit;
    std::uint32_t maxCashout;  // 0: no cap

    std::int32_t* rounds;
    double* inRangePercent;
    double* newBetPercent;
    double* lostPercent;
    std::int32_t* histogram;
    void (*progress)(const void* context, std::int32_t index);  // null: no hook
    const void* progressContext;
};

// What the run leaves for the final statistics, and what it gathers beside them.
struct RunTally {
    double sumOfWins;
    bool raised;
    std::uint64_t roundsPlayed;
    std::uint64_t keptSum;
    unsigned __int128 keptSquareSum;
    std::uint64_t profitCount;
    std::uint64_t cappedCount;
    unsigned __int128 wageredSum;
};

RunTally RunPortable(const RunInput& in);
#if defined(DRAVOLIN_X86_64_PATHS)
RunTally RunX86_64(const RunInput& in);    // SSE2, every x86-64 CPU
RunTally RunX86_64V3(const RunInput& in);  // AVX2, BMI2, POPCNT
RunTally RunX86_64V4(const RunInput& in);  // AVX-512
#endif

}  // namespace dravolin::sim::fast
