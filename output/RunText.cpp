#include "output/RunText.h"

#include "decimal/DecimalText.h"
#include "output/Fields.h"
#include "platform/text/FieldText.h"
#include "sim/Report.h"
#include "sim/RunRules.h"

#include <sstream>
#include <utility>

namespace dravolin::output {
namespace {

using field_text::WriteNumber;

// " ± 0.81": two significant digits.
std::string plusMinus(double error) { return " \u00B1 " + decimal::FormatGeneralHalfUp(error, 2); }

std::string withError(const sim::FigureErrors* errors, double sim::FigureErrors::*figure) {
    return errors != nullptr ? plusMinus(errors->*figure) : "";
}

// The figure lines of the calculator, in its order.
void printFigures(std::ostream& out, double winProbability, std::int32_t rounds, double averageWin,
                  double lostPercent, double inRangePercent, double newBetPercent, const sim::FigureErrors* errors) {
    using sim::FigureErrors;
    out << "P (Win): " << WriteNumber(winProbability) << '\n'
        << "Rounds: " << field_text::WriteSigned(rounds) << '\n'
        << "Average Wins ($): " << WriteNumber(averageWin) << withError(errors, &FigureErrors::averageWin) << '\n'
        << "Lost (%): " << WriteNumber(lostPercent) << withError(errors, &FigureErrors::lostPercent) << '\n'
        << "In Range (%): " << WriteNumber(inRangePercent) << withError(errors, &FigureErrors::inRangePercent) << '\n'
        << "New Bet Sets (%): " << WriteNumber(newBetPercent) << withError(errors, &FigureErrors::newBetPercent)
        << '\n';
}

void printOfferFigures(std::ostream& out, const sim::OfferFigures& figures, const sim::OfferFigureErrors* errors) {
    out << "Profit (%): " << WriteNumber(figures.profitPercent)
        << (errors != nullptr ? plusMinus(errors->profitPercent) : "") << '\n'
        << "Capped (%): " << WriteNumber(figures.cappedPercent)
        << (errors != nullptr ? plusMinus(errors->cappedPercent) : "") << '\n'
        << "Wagered ($): " << WriteNumber(figures.averageWagered) << '\n';
}

// Prepended in place: g++ 12 at -O3 takes "$" + text for an overlapping copy (-Wrestrict).
std::string dollars(std::uint32_t amount) { return field_text::WriteUnsigned(amount).insert(0, 1, '$'); }

}  // namespace

std::string OfferCaption(const sim::SimParams& p, const sim::OfferTerms& terms) {
    std::string text = "deposit " + dollars(p.deposit) + ", bonus " + dollars(p.bonus) +
                       (p.stickyBonus != 0 ? " (sticky)" : "") + ", house edge " + WriteNumber(p.houseEdge) +
                       "%, WR " + field_text::WriteUnsigned(p.wagerMultiple) + "x ";
    text += p.wagerOnDeposit != 0 && p.wagerOnBonus != 0 ? "D+B" : p.wagerOnDeposit != 0 ? "D" : p.wagerOnBonus != 0 ? "B" : "none";
    if (terms.contributionPercent != sim::kFullContribution) {
        text += ", " + field_text::WriteUnsigned(terms.contributionPercent) + "% contribution";
    }
    if (terms.maxCashout != sim::kNoCashoutCap) text += ", cash-out cap " + dollars(terms.maxCashout);
    if (terms.maxBet != sim::kNoMaxBet) text += ", max bet " + dollars(terms.maxBet);
    return text;
}

std::string RunCaption(const sim::SimParams& p, const sim::OfferTerms& terms, std::uint32_t seed) {
    std::string text = OfferCaption(p, terms) + "; bet " + dollars(p.bet);
    if (sim::BetSwitchOn(p)) {
        text += ", then " + dollars(static_cast<std::uint32_t>(p.newBet)) + " from " +
                dollars(static_cast<std::uint32_t>(p.newBetBalance));
    }
    return text + "; " + field_text::WriteSigned(p.simulationCount) + " players, seed " + std::to_string(seed);
}

std::string RunText(const RunOutput& run, const TextOptions& options) {
    std::ostringstream out;
    const sim::SimResults& r = run.results;
    printFigures(out, r.winProbability, r.rounds, r.averageWin, r.lostPercent, r.inRangePercent, r.newBetPercent,
                 options.errors ? &run.errors : nullptr);
    if (options.figures) printOfferFigures(out, run.figures, options.errors ? &run.figureErrors : nullptr);
    out << '\n' << r.reportText;
    if (!run.exact) return out.str();
    const exact::ExactResults& exact = *run.exact;
    out << "\nExact (independent rounds, p = " << exact.winThreshold << '/' << sim::kDrawCount << "):\n";
    printFigures(out, exact.winProbability, exact.rounds, exact.averageWin, exact.lostPercent, exact.inRangePercent,
                 exact.newBetPercent, options.errors ? &exact.standardErrors : nullptr);
    out << "SD of Net Win ($): " << WriteNumber(exact.netWinSD) << '\n';
    if (options.figures) {
        printOfferFigures(out, {exact.profitPercent, exact.cappedPercent, exact.averageWagered},
                          options.errors ? &exact.offerStandardErrors : nullptr);
        for (const PercentileField& q : kPercentileFields) {
            out << "Net Win " << q.label << " ($): " << WriteNumber(exact.netWinPercentiles.*q.value) << '\n';
        }
        out << "Wagering Cost ($): " << WriteNumber(exact.wageringCost) << '\n';
    }
    out << '\n' << sim::FormatHistogramReport(run.params.histogramGap, exact.histogramPercent);
    return out.str();
}

}  // namespace dravolin::output
