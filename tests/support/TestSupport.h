#pragma once

#include "sim/SimRecords.h"

#include <cstdint>

namespace dravolin::test {

// The calculator's defaults with a run of `simulationCount` players.
sim::SimParams DefaultParams(std::int32_t simulationCount = sim::kDefaultSimulationCount);

// A run whose final balance is `balance` for every player: no wagering, no rounds.
sim::SimParams FixedBalanceParams(std::uint32_t balance, std::int32_t simulationCount = 1);

// House edges that make every draw win or every draw lose.
inline constexpr double kAlwaysWin = -200.0;
inline constexpr double kAlwaysLose = 200.0;

// PrepareRun and RunSimulations from `seed`, with no progress hook.
sim::SimResults PlayRun(const sim::SimParams& params, std::uint32_t seed = 1);

}  // namespace dravolin::test
