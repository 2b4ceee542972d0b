#include "engine/StandardErrors.h"

#include "sim/SimRandom.h"

#include <cmath>
#include <limits>

namespace dravolin::engine {

using sim::FigureErrors;
using sim::SimParams;
using sim::SimResults;
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A share in percent observed in n players: 100 sqrt(p (1 - p) / n).
double ShareError(double percent, double n) { return std::sqrt(percent * (100.0 - percent) / n); }

}  // namespace

double ShareStandardError(double percent, std::int32_t count) { return count > 0 ? ShareError(percent, count) : kNaN; }

FigureErrors RunStandardErrors(const SimParams& params, const SimResults& results, const RunStats& stats) {
    const std::int32_t count = params.simulationCount;
    if (count <= 0) return {kNaN, kNaN, kNaN, kNaN};
    const double n = count;
    FigureErrors errors;
    errors.lostPercent = ShareError(results.lostPercent, n);
    errors.inRangePercent = ShareError(results.inRangePercent, n);
    errors.newBetPercent = ShareError(results.newBetPercent, n);
    if (count < 2) {
        errors.averageWin = kNaN;
        return errors;
    }
    if (stats.keptInCents) {
        // A paytable game's spread comes as Welford's sum of squared deviations, in dollars.
        errors.averageWin = std::sqrt(stats.keptSpread / (n - 1.0) / n);
        return errors;
    }
    // n Q - S^2 in integers: no cancellation. S <= 2^62 and n Q <= 2^124, so both fit.
    const auto players = static_cast<unsigned __int128>(count);
    const unsigned __int128 sum = stats.keptSum;
    const unsigned __int128 spread = players * stats.keptSquareSum - sum * sum;
    // Sample variance = spread / (n (n - 1)); its standard error over n players.
    errors.averageWin = std::sqrt(static_cast<double>(spread) / (n * (n - 1.0)) / n);
    return errors;
}

bool ExceedsGeneratorPeriod(const SimParams& params, const SimResults& results, const RunStats& stats) {
    const std::int64_t players = params.simulationCount;
    const std::int64_t rounds = results.rounds;
    const std::uint64_t draws = stats.drawsPerRound;
    const bool planned =
        players > 0 && rounds > 0 && static_cast<std::uint64_t>(players * rounds) * draws > sim::kGeneratorPeriod;
    return planned || stats.roundsPlayed * draws > sim::kGeneratorPeriod;
}

}  // namespace dravolin::engine
