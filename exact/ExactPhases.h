#pragma once

// An exact answer in two phases, for a planner that tries many new bets on one walk up to the
// switch.

#include "exact/ExactProgress.h"
#include "exact/ExactResults.h"
#include "sim/OfferTerms.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace dravolin::exact {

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

    sim::RunInputs inputs;
    ExactResults base;  // winThreshold, winProbability and rounds
    bool switchOn = false;
    std::vector<Group> groups;
    std::vector<std::pair<std::int32_t, double>> switches;  // round index, probability switching
};

// The first phase of a run of `inputs`; its newBet matters only as far as it turns the
// switch on. Preconditions as for ComputeExact, and simulationCount above 0.
ExactFirstPhase ComputeExactFirstPhase(const sim::RunInputs& inputs, const ExactProgress* progress = nullptr);

// The figures of the run whose first phase is `first`, switching to `newBet`: the same,
// bit for bit, as ComputeExact of those inputs. With the switch on, 0 < newBet <= the
// switch balance, and newBet within the offer's max bet.
ExactResults FinishExact(const ExactFirstPhase& first, std::int32_t newBet, const ExactProgress* progress = nullptr);

// What the players who never switch contribute to the planner's figures, summed once for all
// the new bets that share a first phase.
struct ExactPhaseSummary {
    struct Group {
        double lost = 0.0;
        double profit = 0.0;
        double capped = 0.0;
        double cash = 0.0;                              // expected cash kept, after the cap
        double cashback = 0.0;                          // expected cashback
        std::vector<std::pair<double, double>> cashes;  // cash, probability; by cash
    };
    std::vector<Group> groups;
};

ExactPhaseSummary SummariseFirstPhase(const ExactFirstPhase& first);

// The planner's figures of the run whose first phase is `first` (summed up in `summary`),
// switching to `newBet` (ignored when the switch is off): those of ExactResults, to about
// 1e-14. Preconditions as for FinishExact, and simulationCount above 0.
ExactPlanFigures FinishExactFigures(const ExactFirstPhase& first, const ExactPhaseSummary& summary, std::int32_t newBet,
                                    const ExactProgress* progress = nullptr);

}  // namespace dravolin::exact
