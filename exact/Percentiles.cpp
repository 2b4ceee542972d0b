#include "exact/Percentiles.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace dravolin::exact {
namespace {

// Takes the smallest value left in `runs` into `value` and all the probability on it into
// `below`; false once the runs are used up.
bool TakeSmallest(std::vector<WeightedRun>& runs, double& value, double& below) {
    value = std::numeric_limits<double>::infinity();
    bool any = false;
    for (const WeightedRun& r : runs) {
        if (r.begin != r.end && (!any || r.begin->first < value)) {
            value = r.begin->first;
            any = true;
        }
    }
    if (!any) return false;
    for (WeightedRun& r : runs) {
        for (; r.begin != r.end && r.begin->first == value; ++r.begin) below += r.begin->second * r.weight;
    }
    return true;
}

}  // namespace

NetWinPercentiles MergedPercentiles(std::vector<WeightedRun> runs, double deposit) {
    const double shares[] = {0.10, 0.25, 0.50, 0.75, 0.90};
    double found[5];
    std::fill(std::begin(found), std::end(found), std::numeric_limits<double>::quiet_NaN());
    double below = 0.0;
    std::size_t next = 0;
    while (next < 5) {
        double value = 0.0;
        if (!TakeSmallest(runs, value, below)) break;
        // Sums of rounded shares may fall a hair short of q.
        while (next < 5 && below >= shares[next] - 1e-12) found[next++] = value - deposit;
    }
    return {found[0], found[1], found[2], found[3], found[4]};
}

std::vector<std::pair<double, double>> MergedDistribution(std::vector<WeightedRun> runs, double deposit,
                                                          std::size_t points) {
    std::vector<std::pair<double, double>> steps;
    double below = 0.0;
    for (;;) {
        double value = 0.0;
        if (!TakeSmallest(runs, value, below)) break;
        steps.emplace_back(value - deposit, below);
    }
    if (steps.size() <= points || points < 4) return steps;
    // A step is kept once the share or the net win has moved a half-point's worth since the last
    // one kept: the line stays within 2 / points of the whole both ways, and every point kept is
    // exact.
    const double half = static_cast<double>(points / 2 - 1);
    const double share = (steps.back().second - steps.front().second) / half;
    const double span = (steps.back().first - steps.front().first) / half;
    std::vector<std::pair<double, double>> thinned{steps.front()};
    for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
        const auto& last = thinned.back();
        if (steps[i].second - last.second >= share || steps[i].first - last.first >= span) thinned.push_back(steps[i]);
    }
    thinned.push_back(steps.back());
    return thinned;
}

void AddSortedRuns(std::vector<std::pair<double, double>>& values, double weight, std::vector<WeightedRun>& runs) {
    constexpr std::size_t kMostRuns = 8;
    std::size_t breaks = 0;
    for (std::size_t i = 1; i < values.size(); ++i) breaks += values[i] < values[i - 1] ? 1 : 0;
    if (breaks >= kMostRuns) {
        std::sort(values.begin(), values.end());
        breaks = 0;
    }
    std::size_t start = 0;
    for (std::size_t i = 1; i <= values.size(); ++i) {
        if (i == values.size() || values[i] < values[i - 1]) {
            runs.push_back({values.data() + start, values.data() + i, weight});
            start = i;
        }
    }
}

}  // namespace dravolin::exact
