#pragma once

#include "exact/ExactResults.h"
#include "output/RunOutput.h"
#include "sim/OfferTerms.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dravolin::output {

// How a figure of an offer reads.
enum class FigureUnit { kChance, kRounds, kDollars, kPercent };
// When it applies: always, or only with a bet switch, a cap, a parachute bonus or cashback.
enum class FigureApplies { kAlways, kSwitch, kCap, kParachute, kCashback };

// One figure of an offer: its exact value, the standard error a run of the offer's players
// would show (where there is one) and a run's own value (where a run has it).
struct OfferFigure {
    std::string name;
    FigureUnit unit;
    FigureApplies applies;
    std::function<double(const exact::ExactResults&)> exact;
    std::function<std::optional<double>(const exact::ExactResults&)> error;  // empty: none
    std::function<std::optional<double>(const RunOutput&)> run;              // empty: none
};

// Every figure, in the order a table lists them.
const std::vector<OfferFigure>& OfferFigures();

// Whether a figure can apply to a run of `inputs` (a parachute's withdrawn share cannot to a
// cashable bonus); and whether, applying, it says nothing (a cap's share without a cap).
bool AppliesTo(const OfferFigure& figure, const sim::RunInputs& inputs);
bool SaysNothingFor(const OfferFigure& figure, const sim::RunInputs& inputs);

// A figure's cells: its exact value and standard error (none without an answer), and a run's
// own value (none without a run).
struct FigureCells {
    std::optional<double> exact;
    std::optional<double> error;
    std::optional<double> run;
};
FigureCells CellsOf(const OfferFigure& figure, const exact::ExactResults* exact, const RunOutput* run);

// The headings of the table: the figure, its exact value, its standard error, the last run's.
inline constexpr const char* kOfferFigureHeadings[] = {"Figure", "Exact", "\u00B1 SE", "Last run"};

// The table of the figures that apply to `inputs`: the headings, then a line per figure, each
// cell separated by `separator` (',' quotes as CSV does), every number in full: the shortest
// text that reads back as the same double, in any locale. A cell is empty where there is no
// value: no exact answer, no error, no run.
std::string OfferFiguresTable(const sim::RunInputs& inputs, const exact::ExactResults* exact, const RunOutput* run,
                              char separator);

// The shortest decimal text that reads back as `value` ("0.1", "77.6290868553124").
std::string RoundTripText(double value);

}  // namespace dravolin::output
