#pragma once

// Offers side by side: each worked out exactly, ranked by an objective, as the command line's
// compare and the Compare Offers window show them.

#include "exact/ExactResults.h"
#include "output/FigureTable.h"
#include "plan/BetPlanner.h"
#include "sim/OfferTerms.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravolin::output {

// One offer: its name, its inputs (at its plan's bets when planned) and its exact answer.
struct ComparedOffer {
    std::string name;
    sim::RunInputs inputs;
    std::optional<plan::Plan> plan;  // the best plan, when the offer was planned first
    exact::ExactResults exact;
};

// The figures offers are compared by, in the rows' order; a figure shows where it applies to
// some offer.
inline constexpr std::string_view kComparedFigures[] = {
    "averageWin", "profitPercent", "lostPercent", "averageWagered", "wageringCost",
    "p10",        "p50",           "p90",         "hoursPlayed",    "expiredPercent"};

// The figures of kComparedFigures that apply to at least one of `offers`.
std::vector<const Figure*> ComparedFigures(const std::vector<ComparedOffer>& offers);

// A figure's value for one offer: none where it does not apply.
std::optional<double> ComparedValue(const Figure& figure, const ComparedOffer& offer);

// Which way a figure is better: 1 higher, -1 lower, 0 neither (dollars wagered).
int BetterWay(const Figure& figure);

// The offer best at `figure`, by BetterWay, the first of a tie; none where no way is better or no
// offer has a number.
std::optional<std::size_t> BestAt(const Figure& figure, const std::vector<ComparedOffer>& offers);

// The comparison as tab-separated text: "Figure", then a column per offer by name; a line per
// figure with every number in full, the shortest text that reads back to it.
std::string ComparisonTable(const std::vector<ComparedOffer>& offers);

// What `objective` ranks an offer by: its average win, chance to profit or median net win.
double ObjectiveValue(const ComparedOffer& offer, plan::Objective objective);

// The offers' indices, best first by `objective`; a value that is not a number ranks last, ties
// keep the order given.
std::vector<std::size_t> RankOffers(const std::vector<ComparedOffer>& offers, plan::Objective objective);

// The comparison as a table: a column per offer in the order given, which is best first, the best
// marked "*", and a row per figure, with the plans' row when planned.
std::string ComparisonText(const std::vector<ComparedOffer>& ranked, std::string_view objectiveWords);

// The chance to end with at most each net win, in percent, as CSV (CRLF line ends): the header
// "netWin" and an offer's name a column, then a row for each net win any offer can end with.
std::string ComparisonCsv(const std::vector<ComparedOffer>& ranked);

}  // namespace dravolin::output
