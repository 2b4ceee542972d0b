/*
 * Holds one constant table of every figure a result can show, plus helpers that look up, filter
 * and print its rows. Each Figure row stores function pointers, instantiated from small
 * member-reading templates, that pull its value from a plan's figures, an exact answer or a run,
 * with null meaning that source has none. Callers find a row by key with FigureOf, test it against
 * a run's inputs with AppliesTo and SaysNothingFor, and read its values with CellsOf.
 * OfferFiguresTable walks every row in table order to produce aligned-free text or CSV; the table
 * never changes, so these functions share no mutable state.
 */
#include "output/FigureTable.h"

#include "sim/RunRules.h"

#include <algorithm>
#include <charconv>

namespace dravolin::output {
namespace {

using exact::ExactPlanFigures;
using exact::ExactResults;
using U = FigureUnit;
using A = FigureApplies;

// Readers of one member, as the table's rows take them.
template <auto member>
std::optional<double> Plan(const ExactPlanFigures& f) {
    // Each instance is its own function with the FigureReader signature, so a row can store it as
    // a plain function pointer; the member is fixed at compile time and every instance returns a
    // value.
    return f.*member;
}
template <auto member>
std::optional<double> Exact(const ExactResults& e) {
    return e.*member;
}
template <auto member>
std::optional<double> ExactError(const ExactResults& e) {
    // The calculator figures' exact errors live in standardErrors; the offer figures' errors live
    // in offerStandardErrors and are read by ExactOfferError.
    return e.standardErrors.*member;
}
template <auto member>
std::optional<double> ExactOfferError(const ExactResults& e) {
    return e.offerStandardErrors.*member;
}
template <auto member>
std::optional<double> RunResult(const RunOutput& r) {
    // Run values of the calculator figures come from the run's results; those of offer figures
    // come from its figures through RunFigure.
    return r.results.*member;
}
template <auto member>
std::optional<double> RunError(const RunOutput& r) {
    return r.errors.*member;
}
template <auto member>
std::optional<double> RunFigure(const RunOutput& r) {
    return r.figures.*member;
}
template <auto member>
std::optional<double> RunFigureError(const RunOutput& r) {
    return r.figureErrors.*member;
}
template <auto member>
std::optional<double> PlanPercentile(const ExactPlanFigures& f) {
    return f.netWinPercentiles.*member;
}
template <auto member>
std::optional<double> ExactPercentile(const ExactResults& e) {
    return e.netWinPercentiles.*member;
}

// Typed nulls for empty reader slots, so a row's missing source reads as a name in the table
// below.
constexpr FigureReader<RunOutput> kNoRun = nullptr;
constexpr FigureReader<ExactPlanFigures> kNoPlan = nullptr;
constexpr FigureReader<ExactResults> kNoError = nullptr;

// Rounds are read by plain functions rather than template instances; the run's rounds sit inside
// its results.
std::optional<double> PlanRounds(const ExactPlanFigures& f) { return f.rounds; }
std::optional<double> ExactRounds(const ExactResults& e) { return e.rounds; }
std::optional<double> RunRounds(const RunOutput& r) { return r.results.rounds; }

// Row order is the Offer window's order, which Figures and OfferFiguresTable follow. Every row has
// an exact reader, which CellsOf calls without a check; the exactError and run slots may be null.
// The last two fields are the plan-table heading and its decimals: "avg win $" with 2, the
// percentiles' "P10 $" with 0, and null with 0 where the figure is no column.
const Figure kFigures[] = {
    {"winProbability", "P (Win)", U::kChance, A::kAlways, kNoPlan, Exact<&ExactResults::winProbability>, kNoError,
     RunResult<&sim::SimResults::winProbability>, kNoRun, nullptr, 0},
    {"rounds", "Rounds", U::kRounds, A::kAlways, PlanRounds, ExactRounds, kNoError, RunRounds, kNoRun, nullptr, 0},
    {"averageWin", "Average Wins ($)", U::kDollars, A::kAlways, Plan<&ExactPlanFigures::averageWin>,
     Exact<&ExactResults::averageWin>, ExactError<&sim::FigureErrors::averageWin>,
     RunResult<&sim::SimResults::averageWin>, RunError<&sim::FigureErrors::averageWin>, "avg win $", 2},
    {"lostPercent", "Lost (%)", U::kPercent, A::kAlways, Plan<&ExactPlanFigures::lostPercent>,
     Exact<&ExactResults::lostPercent>, ExactError<&sim::FigureErrors::lostPercent>,
     RunResult<&sim::SimResults::lostPercent>, RunError<&sim::FigureErrors::lostPercent>, "bust %", 2},
    {"inRangePercent", "In Range (%)", U::kPercent, A::kAlways, kNoPlan, Exact<&ExactResults::inRangePercent>,
     ExactError<&sim::FigureErrors::inRangePercent>, RunResult<&sim::SimResults::inRangePercent>,
     RunError<&sim::FigureErrors::inRangePercent>, nullptr, 0},
    {"newBetPercent", "New Bet Sets (%)", U::kPercent, A::kSwitch, Plan<&ExactPlanFigures::newBetPercent>,
     Exact<&ExactResults::newBetPercent>, ExactError<&sim::FigureErrors::newBetPercent>,
     RunResult<&sim::SimResults::newBetPercent>, RunError<&sim::FigureErrors::newBetPercent>, nullptr, 0},
    {"profitPercent", "Profit (%)", U::kPercent, A::kAlways, Plan<&ExactPlanFigures::profitPercent>,
     Exact<&ExactResults::profitPercent>, ExactOfferError<&sim::OfferFigureErrors::profitPercent>,
     RunFigure<&sim::OfferFigures::profitPercent>, RunFigureError<&sim::OfferFigureErrors::profitPercent>, "profit %",
     2},
    {"cappedPercent", "Capped (%)", U::kPercent, A::kCap, Plan<&ExactPlanFigures::cappedPercent>,
     Exact<&ExactResults::cappedPercent>, ExactOfferError<&sim::OfferFigureErrors::cappedPercent>,
     RunFigure<&sim::OfferFigures::cappedPercent>, RunFigureError<&sim::OfferFigureErrors::cappedPercent>, nullptr, 0},
    {"withdrawnPercent", "Withdrawn (%)", U::kPercent, A::kCashPhase, Plan<&ExactPlanFigures::withdrawnPercent>,
     Exact<&ExactResults::withdrawnPercent>, ExactOfferError<&sim::OfferFigureErrors::withdrawnPercent>,
     RunFigure<&sim::OfferFigures::withdrawnPercent>, RunFigureError<&sim::OfferFigureErrors::withdrawnPercent>,
     nullptr, 0},
    {"bonusPlayedPercent", "Bonus Played (%)", U::kPercent, A::kCashPhase, Plan<&ExactPlanFigures::bonusPlayedPercent>,
     Exact<&ExactResults::bonusPlayedPercent>, ExactOfferError<&sim::OfferFigureErrors::bonusPlayedPercent>,
     RunFigure<&sim::OfferFigures::bonusPlayedPercent>, RunFigureError<&sim::OfferFigureErrors::bonusPlayedPercent>,
     nullptr, 0},
    {"averageCashback", "Cashback ($)", U::kDollars, A::kCashback, Plan<&ExactPlanFigures::averageCashback>,
     Exact<&ExactResults::averageCashback>, kNoError, RunFigure<&sim::OfferFigures::averageCashback>, kNoRun, nullptr,
     0},
    {"hoursPlayed", "Hours Played", U::kHours, A::kDeadline, Plan<&ExactPlanFigures::hoursPlayed>,
     Exact<&ExactResults::hoursPlayed>, kNoError, RunFigure<&sim::OfferFigures::hoursPlayed>, kNoRun, "hours", 2},
    {"expiredPercent", "Expired (%)", U::kPercent, A::kDeadline, Plan<&ExactPlanFigures::expiredPercent>,
     Exact<&ExactResults::expiredPercent>, ExactOfferError<&sim::OfferFigureErrors::expiredPercent>,
     RunFigure<&sim::OfferFigures::expiredPercent>, RunFigureError<&sim::OfferFigureErrors::expiredPercent>,
     "expired %", 2},
    {"spinWinnings", "Spin Winnings ($)", U::kDollars, A::kFreeSpins, Plan<&ExactPlanFigures::spinWinnings>,
     Exact<&ExactResults::spinWinnings>, kNoError, RunFigure<&sim::OfferFigures::spinWinnings>, kNoRun, nullptr, 0},
    {"noSpinWinPercent", "No Spin Win (%)", U::kPercent, A::kFreeSpins, Plan<&ExactPlanFigures::noSpinWinPercent>,
     Exact<&ExactResults::noSpinWinPercent>, ExactOfferError<&sim::OfferFigureErrors::noSpinWinPercent>,
     RunFigure<&sim::OfferFigures::noSpinWinPercent>, RunFigureError<&sim::OfferFigureErrors::noSpinWinPercent>,
     nullptr, 0},
    {"averageWagered", "Wagered ($)", U::kDollars, A::kAlways, Plan<&ExactPlanFigures::averageWagered>,
     Exact<&ExactResults::averageWagered>, kNoError, RunFigure<&sim::OfferFigures::averageWagered>, kNoRun, "wagered $",
     2},
    {"wageringCost", "Wagering Cost ($)", U::kDollars, A::kAlways, kNoPlan, Exact<&ExactResults::wageringCost>,
     kNoError, kNoRun, kNoRun, nullptr, 0},
    {"netWinSD", "SD of Net Win ($)", U::kDollars, A::kAlways, kNoPlan, Exact<&ExactResults::netWinSD>, kNoError,
     kNoRun, kNoRun, nullptr, 0},
    {"p10", "Net Win P10 ($)", U::kDollars, A::kAlways, PlanPercentile<&exact::NetWinPercentiles::p10>,
     ExactPercentile<&exact::NetWinPercentiles::p10>, kNoError, kNoRun, kNoRun, "P10 $", 0},
    {"p25", "Net Win P25 ($)", U::kDollars, A::kAlways, PlanPercentile<&exact::NetWinPercentiles::p25>,
     ExactPercentile<&exact::NetWinPercentiles::p25>, kNoError, kNoRun, kNoRun, nullptr, 0},
    {"p50", "Net Win P50 ($)", U::kDollars, A::kAlways, PlanPercentile<&exact::NetWinPercentiles::p50>,
     ExactPercentile<&exact::NetWinPercentiles::p50>, kNoError, kNoRun, kNoRun, "P50 $", 0},
    {"p75", "Net Win P75 ($)", U::kDollars, A::kAlways, PlanPercentile<&exact::NetWinPercentiles::p75>,
     ExactPercentile<&exact::NetWinPercentiles::p75>, kNoError, kNoRun, kNoRun, nullptr, 0},
    {"p90", "Net Win P90 ($)", U::kDollars, A::kAlways, PlanPercentile<&exact::NetWinPercentiles::p90>,
     ExactPercentile<&exact::NetWinPercentiles::p90>, kNoError, kNoRun, kNoRun, "P90 $", 0},
};

// CSV quotes what would split a cell; the names hold no tab.
std::string Cell(const std::string& text, char separator) {
    // Only the comma separator ever quotes, and only when the text holds a comma or a double
    // quote: "Profit (%)" passes unchanged while "a,b" becomes "\"a,b\"".
    if (separator != ',' || text.find_first_of(",\"") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        // Doubling an embedded quote is CSV's escape, so a cell holding x"y is written "x""y".
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

}  // namespace

// The span views the static array, so it stays valid for the whole program.
std::span<const Figure> Figures() { return kFigures; }

const Figure& FigureOf(std::string_view key) {
    const auto found =
        std::find_if(std::begin(kFigures), std::end(kFigures), [&](const Figure& f) { return key == f.key; });
    // An unknown key falls back to the first row, winProbability, instead of failing; only a
    // listed key gets its own row.
    return found != std::end(kFigures) ? *found : kFigures[0];
}

bool AppliesTo(const Figure& figure, const sim::RunInputs& inputs) {
    // Only the four kinds that hang on an offer term are tested; kAlways, kSwitch and kCap fall to
    // default and always apply, leaving the switch and cap cases to SaysNothingFor.
    switch (figure.applies) {
    case FigureApplies::kCashPhase: return sim::HasCashPhase(inputs.terms);
    // Any nonzero cashback percent counts as cashback.
    case FigureApplies::kCashback: return inputs.terms.cashbackPercent != 0;
    case FigureApplies::kDeadline: return sim::HasDeadline(inputs.terms);
    case FigureApplies::kFreeSpins: return sim::HasFreeSpins(inputs.terms);
    default: return true;
    }
}

bool SaysNothingFor(const Figure& figure, const sim::RunInputs& inputs) {
    // The complement for figures that apply but would carry nothing: the new-bet share with no bet
    // switch, the capped share with no cashout cap. Every other kind returns false.
    switch (figure.applies) {
    case FigureApplies::kSwitch: return !sim::BetSwitchOn(inputs.params);
    case FigureApplies::kCap: return inputs.terms.maxCashout == sim::kNoCashoutCap;
    default: return false;
    }
}

// std::to_chars with no format gives the shortest text that parses back to the same double,
// independent of the locale; on a failed conversion the cell is left empty.
std::string RoundTripText(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc{} ? std::string(text, end) : std::string();
}

// The exact value is read only with an answer, its error only when the row has an error reader,
// and the run's value only with both a run and a run reader; a run's own error never enters the
// cells. Example: wageringCost with an answer and a run gives an exact value, an empty error and
// an empty run cell.
FigureCells CellsOf(const Figure& figure, const exact::ExactResults* exact, const RunOutput* run) {
    FigureCells cells;
    if (exact != nullptr) {
        cells.exact = figure.exact(*exact);
        if (figure.exactError) cells.error = figure.exactError(*exact);
    }
    if (run != nullptr && figure.run) cells.run = figure.run(*run);
    return cells;
}

std::string OfferFiguresTable(const sim::RunInputs& inputs, const exact::ExactResults* exact, const RunOutput* run,
                              char separator) {
    std::string text;
    // The separator goes between headings, never before the first or after the last.
    for (const char* heading : kOfferFigureHeadings) {
        if (!text.empty()) text += separator;
        text += Cell(heading, separator);
    }
    text += '\n';
    for (const Figure& figure : Figures()) {
        // Rows are filtered by AppliesTo alone; a row that SaysNothingFor the inputs is still
        // printed.
        if (!AppliesTo(figure, inputs)) continue;
        const FigureCells cells = CellsOf(figure, exact, run);
        text += Cell(figure.label, separator);
        // Cells follow kOfferFigureHeadings after the label: exact, its error, the last run. A
        // missing value still gets its separator, so every line has four cells, the empty ones
        // between or after separators.
        for (const std::optional<double>& value : {cells.exact, cells.error, cells.run}) {
            text += separator;
            if (value) text += RoundTripText(*value);
        }
        text += '\n';
    }
    return text;
}

}  // namespace dravolin::output
