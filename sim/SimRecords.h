#pragma once

#include "sim/constants.h"

#include <array>
#include <cstdint>
#include <string>

namespace dravolin::sim {

// A check state: 0 off, 1 on, 2 indeterminate; every value but 0 counts as on.
using CheckState = int;

// What the user enters for a run. Amounts are whole dollars.
struct SimParams {
    std::uint32_t bet = 0;
    std::uint32_t histogramGap = kDefaultHistogramGap;
    std::int32_t newBet = 0;  // with newBetBalance: the switch rule is off unless both are above 0
    std::int32_t newBetBalance = 0;
    double houseEdge = 0.0;  // percent
    std::uint32_t bonus = 0;
    std::uint32_t deposit = 0;
    std::uint32_t wagerMultiple = 0;
    std::uint32_t rangeStart = 0;
    std::uint32_t rangeEnd = 0;
    CheckState wagerOnDeposit = 0;
    CheckState wagerOnBonus = 0;
    CheckState stickyBonus = 0;
    std::int32_t simulationCount = 0;

    bool operator==(const SimParams&) const = default;
};

// What a run derives and produces. During a run the three percentages are counts.
struct SimResults {
    double averageWin = 0.0;      // dollars
    double winProbability = 0.0;  // fraction
    double inRangePercent = 0.0;
    double newBetPercent = 0.0;
    std::int32_t rounds = 0;
    std::string reportText;
    double lostPercent = 0.0;
    std::array<std::int32_t, kHistogramBuckets> histogram{};

    bool operator==(const SimResults&) const = default;
};

// The values a fresh calculator window shows. `histogramGap` keeps its construction value.
inline constexpr SimParams kDialogDefaults = [] {
    SimParams p;
    p.bet = kDefaultBet;
    p.newBet = kBetSwitchOff;
    p.newBetBalance = kBetSwitchOff;
    p.houseEdge = kDefaultHouseEdge;
    p.bonus = kDefaultBonus;
    p.deposit = kDefaultDeposit;
    p.wagerMultiple = kDefaultWagerMultiple;
    p.rangeStart = kDefaultRangeStart;
    p.rangeEnd = kDefaultRangeEnd;
    p.wagerOnDeposit = 1;
    p.wagerOnBonus = 1;
    p.stickyBonus = 0;
    p.simulationCount = kDefaultSimulationCount;
    return p;
}();

// Gives every field but `histogramGap`, `reportText` and `histogram` its dialog default.
inline void ApplyDialogDefaults(SimParams& params, SimResults& results) {
    const std::uint32_t gap = params.histogramGap;
    params = kDialogDefaults;
    params.histogramGap = gap;
    results.averageWin = 0.0;
    results.winProbability = 0.0;
    results.inRangePercent = 0.0;
    results.newBetPercent = 0.0;
    results.rounds = 0;
    results.lostPercent = 0.0;
}

}  // namespace dravolin::sim
