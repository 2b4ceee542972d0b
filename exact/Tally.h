#pragma once

// The figures of an exact answer from its final distributions: what every game shares once
// its final balances are judged.

#include "exact/ExactResults.h"
#include "sim/SimRecords.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace dravolin::exact {

// The final distribution of one halfway group, summed up. Shares are fractions.
struct Tally {
    double lost = 0.0;
    double inRange = 0.0;
    double switched = 0.0;
    std::array<double, sim::kHistogramBuckets> buckets{};
    double meanKept = 0.0;
    double keptVariance = 0.0;
    double dropped = 0.0;
    double profit = 0.0;
    double capped = 0.0;
    double wagered = 0.0;  // dollars
    double meanBalance = 0.0;
    std::vector<std::pair<double, double>> cash;  // kept cash after the cap, probability
};

// The figures of a run whose groups of `players` ended as `tallies` (in dollars), on top of
// `base` (rounds and win probability). A dollar wagered costs the players `costPerDollar` on
// average.
ExactResults Mix(const ExactResults& base, const sim::SimParams& params, const std::vector<std::int64_t>& players,
                 std::vector<Tally>& tallies, double costPerDollar);

// What a run without players leaves: 0 / count shares, and no spread to speak of.
ExactResults WithoutPlayers(const sim::SimParams& params, ExactResults exact, double costPerDollar);

}  // namespace dravolin::exact
