#pragma once

// Every figure of a result, once: the key JSON and CSV name it by, the label the text and the
// windows show, its unit, the offers it applies to, and how to read it from an exact answer, a
// plan's figures and a run. Each form of a result lists the keys it shows, in its own order.

#include "exact/ExactResults.h"
#include "output/RunOutput.h"
#include "sim/OfferTerms.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dravolin::output {

// How a figure of an offer reads.
enum class FigureUnit { kChance, kRounds, kDollars, kPercent, kHours };
// When it applies: always, or only with a bet switch, a cap, a cash phase, cashback, a deadline or
// free spins.
enum class FigureApplies { kAlways, kSwitch, kCap, kCashPhase, kCashback, kDeadline, kFreeSpins };

template <class Record>
using FigureReader = std::optional<double> (*)(const Record&);

struct Figure {
    const char* key;    // "profitPercent"; a percentile's "p10"
    const char* label;  // "Profit (%)"
    FigureUnit unit;
    FigureApplies applies;
    // Its value in a plan's figures (null: a plan has none), and in an exact answer.
    FigureReader<exact::ExactPlanFigures> plan;
    FigureReader<exact::ExactResults> exact;
    // The standard error a run of the offer's players would show; a run's own value and error.
    FigureReader<exact::ExactResults> exactError;  // null: none
    FigureReader<RunOutput> run;                   // null: a run has none
    FigureReader<RunOutput> runError;              // null: none
    // The plan table's heading ("profit %") and decimals; null: not a column.
    const char* column;
    int columnDecimals;
};

// Every figure, in the order the Offer window lists them.
std::span<const Figure> Figures();

// The figure of `key`. Precondition: there is one.
const Figure& FigureOf(std::string_view key);

// The calculator's six, in its order.
inline constexpr std::string_view kCalculatorFigures[] = {"winProbability", "rounds",         "averageWin",
                                                          "lostPercent",    "inRangePercent", "newBetPercent"};
// An offer's figures beyond them, as the text and JSON list them.
inline constexpr std::string_view kOfferFigures[] = {
    "profitPercent",   "cappedPercent", "averageWagered", "withdrawnPercent", "bonusPlayedPercent",
    "averageCashback", "hoursPlayed",   "expiredPercent", "spinWinnings",     "noSpinWinPercent"};
// The net win's percentiles.
inline constexpr std::string_view kPercentileFigures[] = {"p10", "p25", "p50", "p75", "p90"};
// A plan's figures beside its rounds and percentiles, in the order CSV and JSON list them.
inline constexpr std::string_view kPlanFigures[] = {"averageWin",    "lostPercent",    "profitPercent",
                                                    "cappedPercent", "averageWagered", "newBetPercent"};
// The plan table's figure columns, in order, each where it applies to the offer.
inline constexpr std::string_view kPlanColumnFigures[] = {
    "averageWin", "lostPercent",    "profitPercent", "p10",           "p50",
    "p90",        "averageWagered", "hoursPlayed",   "expiredPercent"};

// Whether a figure can apply to a run of `inputs` (a cash phase's withdrawn share cannot to a
// cashable bonus); and whether, applying, it says nothing (a cap's share without a cap).
bool AppliesTo(const Figure& figure, const sim::RunInputs& inputs);
bool SaysNothingFor(const Figure& figure, const sim::RunInputs& inputs);

// A figure's cells: its exact value and standard error (none without an answer), and a run's
// own value (none without a run).
struct FigureCells {
    std::optional<double> exact;
    std::optional<double> error;
    std::optional<double> run;
};
FigureCells CellsOf(const Figure& figure, const exact::ExactResults* exact, const RunOutput* run);

// The headings of the Offer window's table: the figure, its exact value, its standard error, the last run's.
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
