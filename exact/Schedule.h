#pragma once

// How many rounds an exact answer walks: the halfway groups, the step a bet moves the 32-bit
// balance by, and the rounds after a switch.

#include "exact/ExactResults.h"
#include "sim/OfferTerms.h"

#include <cstdint>
#include <vector>

namespace dravolin::exact {

// The players of one halfway group: those who play at most `limit` rounds.
struct Group {
    std::int32_t limit = 0;
    std::int64_t players = 0;
};

// The halfway rule as the population sees it: the first half play `rounds`, the rest one more
// when `rounds` is above 50. Groups without players are left out.
std::vector<Group> HalfwayGroups(std::int32_t simulationCount, std::int32_t rounds);

// A bet at or above 2^31 moves the 32-bit balance the other way by 2^32 - bet: the walk
// then has that step, and a won round takes it down.
std::int64_t EffectiveStep(std::uint32_t bet);
double EffectiveUp(std::uint32_t bet, double winProbability);

// Whether the run's new round limit j + 1 + F wraps past 2,147,483,647: the player then
// plays no further round.
bool LimitWraps(std::int64_t j, std::uint32_t further);

// The derived values every exact answer starts from: rounds, win threshold and probability.
ExactResults Prepared(const sim::RunInputs& inputs);

// The most rounds the first walk takes, and the most each switched walk may take.
struct RoundsNeeded {
    std::int64_t longest = 0;
    std::int64_t further = 0;
};

RoundsNeeded RoundsNeededFor(const sim::RunInputs& inputs);

}  // namespace dravolin::exact
