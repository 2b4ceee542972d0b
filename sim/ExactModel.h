#pragma once

#include "sim/SimRecords.h"
#include "sim/StandardErrors.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace dravolin::sim {

// Beyond this many rounds for one player an exact answer would take minutes to hours.
inline constexpr std::int64_t kMaxExactRounds = 10'000'000;

// Probability below this at an edge of a balance distribution is dropped, and counted. A run
// drops about 1e-27 in all, so even a share of 1e-16 keeps ten correct digits.
inline constexpr double kExactDropThreshold = 1e-30;

// A run's figures for the ideal game: independent rounds, each won with probability
// winThreshold / 32768, with every other rule of the run.
struct ExactResults {
    std::int32_t winThreshold = 0;   // the draws that win a round: 0 .. winThreshold - 1
    double winProbability = 0.0;     // winThreshold / 32768
    std::int32_t rounds = 0;         // as PrepareRun derives them
    double averageWin = 0.0;         // dollars
    double lostPercent = 0.0;
    double inRangePercent = 0.0;
    double newBetPercent = 0.0;
    std::array<double, kHistogramBuckets> histogramPercent{};
    // Standard deviation of the net win of one player drawn from the whole run, in dollars.
    double netWinSD = 0.0;
    // The probability dropped at the edges, as a share of one player (a fraction).
    double droppedMass = 0.0;
    // What a Monte Carlo run of `simulationCount` players would show as its standard errors.
    FigureErrors standardErrors;
};

// Why an exact answer for `params` is refused (impractical time), or nullopt.
std::optional<std::string> ExactRefusal(const SimParams& params);

// The exact figures of a run of `params`. With `simulationCount` 0 or below, the figures are
// what such a run leaves: not-a-number or negative-zero shares and an average win of 0.
// Precondition: ExactRefusal(params) is nullopt.
ExactResults ComputeExact(const SimParams& params);

}  // namespace dravolin::sim
