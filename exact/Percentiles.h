#pragma once

#include "exact/ExactResults.h"

#include <utility>
#include <vector>

namespace dravolin::exact {

// A sorted run of (value, probability), each probability to be taken `weight` times.
struct WeightedRun {
    const std::pair<double, double>* begin;
    const std::pair<double, double>* end;
    double weight;
};

// The smallest net win x with a share of at least q of the probability at or below it, for
// q = 10, 25, 50, 75 and 90 %: the runs' values less the deposit, merged on the way.
NetWinPercentiles MergedPercentiles(std::vector<WeightedRun> runs, double deposit);

// The distribution of the runs' values less the deposit as (x, P(value - deposit <= x)) steps,
// x rising, thinned to at most `points` steps (the last always kept).
std::vector<std::pair<double, double>> MergedDistribution(std::vector<WeightedRun> runs, double deposit,
                                                          std::size_t points);

// Splits `values` into its sorted runs; sorts it whole when it has too many to merge.
void AddSortedRuns(std::vector<std::pair<double, double>>& values, double weight, std::vector<WeightedRun>& runs);

}  // namespace dravolin::exact
