#pragma once

#include "sim/SimRecords.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace dravolin::fuzz {

// Stops the run with a message; libFuzzer keeps the input that did it.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "\n*** %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// One of the values where a rule changes, an everyday value from `low` to `high`, or any
// value at all.
template <class T>
T Pick(FuzzedDataProvider& in, std::initializer_list<const T> telling, T low, T high) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: return in.PickValueInArray(telling);
    case 1: return in.ConsumeIntegralInRange(low, high);
    default: return in.ConsumeIntegral<T>();
    }
}

inline std::string Describe(const sim::SimParams& p) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "deposit %u, bonus %u, sticky %d, edge %.17g, WR %u D %d B %d, bet %u, count %d, "
                  "gap %u, range %u..%u, new bet %d on %d",
                  p.deposit, p.bonus, p.stickyBonus, p.houseEdge, p.wagerMultiple, p.wagerOnDeposit, p.wagerOnBonus,
                  p.bet, p.simulationCount, p.histogramGap, p.rangeStart, p.rangeEnd, p.newBet, p.newBetBalance);
    return text;
}

// The most rounds one player of a run of `p` can play, once PrepareRun has set `rounds`:
// one more in the second half, and what a bet switch adds.
inline std::uint64_t PlayerRoundBound(const sim::SimParams& p, std::int32_t rounds, std::uint32_t bet) {
    if (rounds < 0) return 0;
    std::uint64_t bound = static_cast<std::uint64_t>(rounds) + 1;
    if (p.newBet > 0 && p.newBetBalance > 0) {
        const std::uint64_t owed = bound * bet;  // before the run's product wraps
        bound += owed >= (1ull << 32) ? (1ull << 32) / static_cast<std::uint64_t>(p.newBet)
                                      : owed / static_cast<std::uint64_t>(p.newBet);
    }
    return bound;
}

}  // namespace dravolin::fuzz
