#pragma once

#include "sim/Figures.h"
#include "sim/constants.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace dravolin::exact {

// Steps of the net win's distribution an answer keeps: enough to draw it, few enough to carry.
inline constexpr std::size_t kDistributionPoints = 2048;

// Beyond this many rounds for one player an exact answer would take minutes to hours.
inline constexpr std::int64_t kMaxExactRounds = 10'000'000;

// Probability below this at an edge of a balance distribution is dropped, and counted. A run
// drops about 1e-27 in all, so even a share of 1e-16 keeps ten correct digits.
inline constexpr double kExactDropThreshold = 1e-30;

// Net wins in dollars below which a share of the players end: the smallest x with
// P(net win <= x) >= q for q = 10, 25, 50, 75 and 90 %.
struct NetWinPercentiles {
    double p10 = 0.0;
    double p25 = 0.0;
    double p50 = 0.0;
    double p75 = 0.0;
    double p90 = 0.0;

    bool operator==(const NetWinPercentiles&) const = default;
};

// The figures a bet planner ranks plans by: shares in percent, dollars otherwise; the offer's
// figures as a run has them.
struct ExactPlanFigures : sim::OfferFigures {
    std::int32_t rounds = 0;  // as PrepareRun derives them
    double averageWin = 0.0;
    double lostPercent = 0.0;
    double newBetPercent = 0.0;
    NetWinPercentiles netWinPercentiles;

    bool operator==(const ExactPlanFigures&) const = default;
};

// A run's figures for the ideal game: independent rounds, each won with probability
// winThreshold / 32768, with every other rule of the run.
struct ExactResults : ExactPlanFigures {
    std::int32_t winThreshold = 0;  // the draws that win a round: 0 .. winThreshold - 1
    double winProbability = 0.0;    // winThreshold / 32768
    double inRangePercent = 0.0;
    std::array<double, sim::kHistogramBuckets> histogramPercent{};
    // Standard deviation of the net win of one player drawn from the whole run, in dollars.
    double netWinSD = 0.0;
    // The probability dropped at the edges, as a share of one player (a fraction).
    double droppedMass = 0.0;
    // What a Monte Carlo run of `simulationCount` players would show as its standard errors.
    sim::FigureErrors standardErrors;
    sim::OfferFigureErrors offerStandardErrors;
    // The house's expected take, (1 - 2p) x averageWagered.
    double wageringCost = 0.0;
    // The mean final balance, before the sticky bonus and the cap.
    double averageFinalBalance = 0.0;
    // The net win's distribution as steps: (x dollars, P(net win <= x)), x rising; at most
    // kDistributionPoints of them, the last reaching 1 up to what the edges dropped.
    std::vector<std::pair<double, double>> netWinDistribution;

    bool operator==(const ExactResults&) const = default;
};

}  // namespace dravolin::exact
