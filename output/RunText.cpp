#include "output/RunText.h"

#include "decimal/DecimalText.h"
#include "output/FigureTable.h"
#include "sim/Report.h"
#include "sim/RunRules.h"
#include "text/FieldText.h"
#include "text/MoneyText.h"

#include <locale>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace dravolin::output {
namespace {

using field_text::WriteNumber;

// " ± 0.81": two significant digits.
std::string PlusMinus(double error) { return " \u00B1 " + decimal::FormatGeneralHalfUp(error, 2); }

// A figure's line as the calculator shows it: "Lost (%): 2.47", and " ± 0.16" with an error.
void PrintFigure(std::ostream& out, const Figure& figure, double value, std::optional<double> error) {
    out << figure.label << ": "
        << (figure.unit == FigureUnit::kRounds ? field_text::WriteSigned(static_cast<std::int32_t>(value))
                                               : WriteNumber(value))
        << (error ? PlusMinus(*error) : "") << '\n';
}

// The figures of `keys` that apply to `inputs`, read from `record` by `value` and, when
// `errors`, their standard errors by `error`.
template <class Record>
void PrintFigures(std::ostream& out, std::span<const std::string_view> keys, const sim::RunInputs& inputs,
                  const Record& record, FigureReader<Record> Figure::*value, FigureReader<Record> Figure::*error,
                  bool errors) {
    for (const std::string_view key : keys) {
        const Figure& figure = FigureOf(key);
        if (!AppliesTo(figure, inputs)) continue;
        const std::optional<double> shown = (figure.*value)(record);
        std::optional<double> spread;
        if (errors && figure.*error != nullptr) spread = (figure.*error)(record);
        PrintFigure(out, figure, shown.value_or(0.0), spread);
    }
}

std::string Dollars(std::uint32_t amount) { return field_text::WriteDollars(std::int64_t{amount}); }

}  // namespace

std::string OfferCaption(const sim::SimParams& p, const sim::OfferTerms& terms, const sim::Game& game) {
    return OfferCaption(p, terms, std::vector<sim::Game>{game});
}

std::string OfferCaption(const sim::SimParams& p, const sim::OfferTerms& terms, const std::vector<sim::Game>& games) {
    std::string played;
    for (const sim::Game& game : games) {
        played += played.empty() ? "" : ", ";
        played += sim::IsEven(game) ? "house edge " + WriteNumber(p.houseEdge) + "%" : game.name;
    }
    if (games.size() > 1) {
        played = "games " + played;
    } else if (!games.empty() && !sim::IsEven(games.front())) {
        played = "game " + played;
    }
    std::string text = "deposit " + Dollars(p.deposit) + ", bonus " + Dollars(p.bonus) +
                       (sim::InfoOf(sim::ModeOf(p, terms)).sticky ? " (sticky)" : "") + ", " + played + ", WR " +
                       field_text::WriteUnsigned(p.wagerMultiple) + "x ";
    text += p.wagerOnDeposit != 0 && p.wagerOnBonus != 0 ? "D+B"
            : p.wagerOnDeposit != 0                      ? "D"
            : p.wagerOnBonus != 0                        ? "B"
                                                         : "none";
    if (terms.contributionPercent != sim::kFullContribution) {
        text += ", " + field_text::WriteUnsigned(terms.contributionPercent) + "% contribution";
    }
    if (terms.maxCashout != sim::kNoCashoutCap) text += ", cash-out cap " + Dollars(terms.maxCashout);
    if (terms.maxBet != sim::kNoMaxBet) text += ", max bet " + Dollars(terms.maxBet);
    if (sim::HasCashPhase(terms)) {
        text += ", parachute bonus";
        if (terms.cashBet != 0) text += ", cash bet " + Dollars(terms.cashBet);
        if (terms.cashOutAt != 0) text += ", cash-out at " + Dollars(terms.cashOutAt);
    }
    if (sim::HasFreeSpins(terms)) {
        text += ", " + field_text::WriteUnsigned(terms.freeSpins) + " free spins at $" +
                field_text::WriteCents(terms.spinStakeCents);
    }
    if (terms.cashbackPercent != 0) {
        text += ", cashback " + field_text::WriteUnsigned(terms.cashbackPercent) + "%";
        if (terms.cashbackMax != 0) text += " up to " + Dollars(terms.cashbackMax);
    }
    if (sim::HasDeadline(terms)) {
        text += ", deadline " + field_text::WriteUnsigned(terms.hours) + " h at " +
                field_text::WriteUnsigned(terms.roundsPerHour) + " rounds/h";
    }
    return text;
}

std::string BetCaption(const sim::SimParams& p) {
    std::string text = "bet " + Dollars(p.bet);
    if (sim::BetSwitchOn(p)) {
        text += ", then " + Dollars(static_cast<std::uint32_t>(p.newBet)) + " from " +
                Dollars(static_cast<std::uint32_t>(p.newBetBalance));
    }
    return text;
}

std::string RunCaption(const sim::SimParams& p, const sim::OfferTerms& terms, std::uint32_t seed,
                       const sim::Game& game) {
    return OfferCaption(p, terms, game) + "; " + BetCaption(p) + "; " + field_text::WriteSigned(p.simulationCount) +
           " players, seed " + std::to_string(seed);
}

std::string RunText(const RunOutput& run, const TextOptions& options) {
    std::ostringstream out;
    out.imbue(std::locale::classic());  // counts in plain digits, whatever the program's locale
    const sim::RunInputs inputs = run.Inputs();
    PrintFigures<RunOutput>(out, kCalculatorFigures, inputs, run, &Figure::run, &Figure::runError, options.errors);
    if (options.figures) {
        PrintFigures<RunOutput>(out, kOfferFigures, inputs, run, &Figure::run, &Figure::runError, options.errors);
    }
    out << '\n' << run.results.reportText;
    if (!run.exact) return out.str();
    const exact::ExactResults& exact = *run.exact;
    if (sim::IsEven(run.game)) {
        out << "\nExact (independent rounds, p = " << exact.winThreshold << '/' << sim::kDrawCount << "):\n";
    } else {
        out << "\nExact (independent rounds, " << run.game.name << "):\n";
    }
    using exact::ExactResults;
    PrintFigures<ExactResults>(out, kCalculatorFigures, inputs, exact, &Figure::exact, &Figure::exactError,
                               options.errors);
    PrintFigure(out, FigureOf("netWinSD"), exact.netWinSD, std::nullopt);
    if (options.figures) {
        PrintFigures<ExactResults>(out, kOfferFigures, inputs, exact, &Figure::exact, &Figure::exactError,
                                   options.errors);
        PrintFigures<ExactResults>(out, kPercentileFigures, inputs, exact, &Figure::exact, nullptr, false);
        PrintFigure(out, FigureOf("wageringCost"), exact.wageringCost, std::nullopt);
    }
    out << '\n' << sim::FormatHistogramReport(run.params.histogramGap, exact.histogramPercent);
    return out.str();
}

}  // namespace dravolin::output
