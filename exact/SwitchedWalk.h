#pragma once

#include "exact/CountDown.h"
#include "exact/ExactPhases.h"
#include "exact/Meter.h"
#include "exact/Walk.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace dravolin::exact {

// The switched players of one halfway group. Everyone switched after round j plays exactly F(j)
// more rounds, so one walk counting down the rounds left serves them all: the mass of round j
// joins it when F(j) rounds remain. Joins come with F falling.
using SwitchedWalk = CountDown<Walk, Meter>;

// The switches of group `g` at `newBet`, as (F, probability), most rounds to go first.
// Switches whose round limit wraps play no further round and go to `stopped`.
std::vector<std::pair<std::int64_t, double>> SwitchJoins(const ExactFirstPhase& first, const ExactFirstPhase::Group& g,
                                                         std::int32_t newBet, double& stopped);

// Every switch of `g` into `walk`; returns the probability of those whose round limit wrapped,
// who stay on the switch balance.
double JoinSwitches(SwitchedWalk& walk, const ExactFirstPhase& first, const ExactFirstPhase::Group& g,
                    std::int32_t newBet);

// The rounds the switched walks of `first` will take at `newBet`: for each group, its largest F.
std::int64_t SwitchedRounds(const ExactFirstPhase& first, std::int32_t newBet);

}  // namespace dravolin::exact
