#pragma once

#include "sim/OfferFigures.h"
#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"
#include "sim/StandardErrors.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace dravolin::sim {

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

    // The offer's figures: shares in percent, dollars otherwise.
    double profitPercent = 0.0;
    double cappedPercent = 0.0;
    double averageWagered = 0.0;
    OfferFigureErrors offerStandardErrors;  // what a run of simulationCount players would show
    NetWinPercentiles netWinPercentiles;
    // The house's expected take, (1 - 2p) x averageWagered.
    double wageringCost = 0.0;
    // The mean final balance, before the sticky bonus and the cap.
    double averageFinalBalance = 0.0;
};

// Reports the progress of a long exact answer and lets its caller stop it.
struct ExactProgress {
    // Called now and then with the walk's rounds done so far and the rounds it will take.
    std::function<void(std::int64_t done, std::int64_t total)> report;
    // When stop is requested, the answer is abandoned with ExactCancelled.
    std::stop_token stop;
};

struct ExactCancelled : std::runtime_error {
    ExactCancelled() : std::runtime_error("the exact answer was stopped") {}
};

// Why an exact answer for `params` is refused (impractical time), or nullopt.
// Precondition: CheckTerms(params, terms) passes.
std::optional<std::string> ExactRefusal(const SimParams& params, const OfferTerms& terms = kNoTerms);

// The exact figures of a run of `params` under `terms`. With `simulationCount` 0 or below,
// the figures are what such a run leaves: not-a-number or negative-zero shares and an
// average win of 0. Preconditions: CheckTerms passes and ExactRefusal is nullopt.
ExactResults ComputeExact(const SimParams& params, const OfferTerms& terms = kNoTerms,
                          const ExactProgress* progress = nullptr);

// An exact run up to its bet switch: where the players who never switch end, and how much
// probability lands on the switch balance in each round. Every new bet shares it.
struct ExactFirstPhase {
    // One halfway group: players who play at most `limit` rounds.
    struct Group {
        std::int32_t limit = 0;
        std::int64_t players = 0;
        std::vector<std::pair<std::int32_t, double>> finals;  // balance, probability
        double dropped = 0.0;
        double roundsAtBet = 0.0;  // expected rounds at the first bet
    };

    SimParams params;
    OfferTerms terms;
    ExactResults base;  // winThreshold, winProbability and rounds
    bool switchOn = false;
    std::vector<Group> groups;
    std::vector<std::pair<std::int32_t, double>> switches;  // round index, probability switching
};

// The first phase of a run of `params`; its newBet matters only as far as it turns the
// switch on. Preconditions as for ComputeExact, and simulationCount above 0.
ExactFirstPhase ComputeExactFirstPhase(const SimParams& params, const OfferTerms& terms,
                                       const ExactProgress* progress = nullptr);

// The figures of the run whose first phase is `first`, switching to `newBet`: the same,
// bit for bit, as ComputeExact of those inputs. With the switch on, 0 < newBet <= the
// switch balance, and newBet within the offer's max bet.
ExactResults FinishExact(const ExactFirstPhase& first, std::int32_t newBet,
                         const ExactProgress* progress = nullptr);

// The figures a bet planner ranks plans by: those of ExactResults, to about 1e-14.
struct ExactPlanFigures {
    std::int32_t rounds = 0;
    double averageWin = 0.0;
    double lostPercent = 0.0;
    double profitPercent = 0.0;
    double cappedPercent = 0.0;
    double averageWagered = 0.0;
    double newBetPercent = 0.0;
    NetWinPercentiles netWinPercentiles;
};

// What the players who never switch contribute to those figures, summed once for all the new
// bets that share a first phase.
struct ExactPhaseSummary {
    struct Group {
        double lost = 0.0;
        double profit = 0.0;
        double capped = 0.0;
        double cash = 0.0;  // expected cash kept, after the cap
        std::vector<std::pair<double, double>> cashes;  // cash, probability; by cash
    };
    std::vector<Group> groups;
};

ExactPhaseSummary SummariseFirstPhase(const ExactFirstPhase& first);

// The planner's figures of the run whose first phase is `first` (summed up in `summary`),
// switching to `newBet` (ignored when the switch is off). Preconditions as for FinishExact,
// and simulationCount above 0.
ExactPlanFigures FinishExactFigures(const ExactFirstPhase& first, const ExactPhaseSummary& summary,
                                   std::int32_t newBet, const ExactProgress* progress = nullptr);


}  // namespace dravolin::sim
