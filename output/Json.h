#pragma once

#include "output/OfferComparison.h"
#include "output/PlanOutput.h"
#include "output/RunOutput.h"

#include <iosfwd>
#include <string_view>
#include <vector>

namespace dravolin::output {

// The run as one JSON object on one line: its seed, inputs, results, figures, standard errors,
// the exact answer when there is one, and the report. Every double in its shortest text that
// reads back to it; not-finite ones as null.
void WriteRunJson(std::ostream& out, const RunOutput& run);

// A game as one JSON object: its name, returns and spread per unit bet, and its outcomes, with a
// video-poker machine's final hands as lines (hand, pays, count, probability) and its tied deals.
// The even game's two outcomes follow `houseEdge`.
void WriteGameJson(std::ostream& out, const sim::Game& game, double houseEdge);

// Games as one JSON array of such objects.
void WriteGamesJson(std::ostream& out, const std::vector<sim::Game>& games, double houseEdge);

// A plan search as one JSON object on one line: the offer, the ranking's counts and every
// ranked plan.
void WritePlanJson(std::ostream& out, const PlanReport& report);

// Offers compared, best first, as one JSON object on one line: the objective, then each offer's
// name, rank, plan when planned, the exact answer as a run's JSON holds it, and the steps of its
// net win's distribution, [x, P(net win <= x)].
void WriteComparisonJson(std::ostream& out, const std::vector<ComparedOffer>& ranked, std::string_view objective);

}  // namespace dravolin::output
