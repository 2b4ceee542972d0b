#include "output/RunText.h"

#include "decimal/DecimalText.h"
#include "output/Fields.h"
#include "text/FieldText.h"
#include "sim/Report.h"
#include "sim/RunRules.h"

#include <locale>
#include <sstream>
#include <utility>
#include <vector>

namespace dravolin::output {
namespace {

using field_text::WriteNumber;

// " ± 0.81": two significant digits.
std::string PlusMinus(double error) { return " \u00B1 " + decimal::FormatGeneralHalfUp(error, 2); }

std::string WithError(const sim::FigureErrors* errors, double sim::FigureErrors::*figure) {
    return errors != nullptr ? PlusMinus(errors->*figure) : "";
}

// The figure lines of the calculator, in its order.
void PrintFigures(std::ostream& out, double winProbability, std::int32_t rounds, double averageWin,
                  double lostPercent, double inRangePercent, double newBetPercent, const sim::FigureErrors* errors) {
    using sim::FigureErrors;
    out << "P (Win): " << WriteNumber(winProbability) << '\n'
        << "Rounds: " << field_text::WriteSigned(rounds) << '\n'
        << "Average Wins ($): " << WriteNumber(averageWin) << WithError(errors, &FigureErrors::averageWin) << '\n'
        << "Lost (%): " << WriteNumber(lostPercent) << WithError(errors, &FigureErrors::lostPercent) << '\n'
        << "In Range (%): " << WriteNumber(inRangePercent) << WithError(errors, &FigureErrors::inRangePercent) << '\n'
        << "New Bet Sets (%): " << WriteNumber(newBetPercent) << WithError(errors, &FigureErrors::newBetPercent)
        << '\n';
}

void PrintOfferFigures(std::ostream& out, const sim::OfferFigures& figures, const sim::OfferFigureErrors* errors,
                       const sim::OfferTerms& terms) {
    out << "Profit (%): " << WriteNumber(figures.profitPercent)
        << (errors != nullptr ? PlusMinus(errors->profitPercent) : "") << '\n'
        << "Capped (%): " << WriteNumber(figures.cappedPercent)
        << (errors != nullptr ? PlusMinus(errors->cappedPercent) : "") << '\n'
        << "Wagered ($): " << WriteNumber(figures.averageWagered) << '\n';
    if (sim::HasCashPhase(terms)) {
        out << "Withdrawn (%): " << WriteNumber(figures.withdrawnPercent)
            << (errors != nullptr ? PlusMinus(errors->withdrawnPercent) : "") << '\n'
            << "Bonus Played (%): " << WriteNumber(figures.bonusPlayedPercent)
            << (errors != nullptr ? PlusMinus(errors->bonusPlayedPercent) : "") << '\n';
    }
    if (terms.cashbackPercent != 0) out << "Cashback ($): " << WriteNumber(figures.averageCashback) << '\n';
}

// Prepended in place: g++ 12 at -O3 takes "$" + text for an overlapping copy (-Wrestrict).
std::string Dollars(std::uint32_t amount) { return field_text::WriteUnsigned(amount).insert(0, 1, '$'); }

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
    text += p.wagerOnDeposit != 0 && p.wagerOnBonus != 0 ? "D+B" : p.wagerOnDeposit != 0 ? "D" : p.wagerOnBonus != 0 ? "B" : "none";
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
    if (terms.cashbackPercent != 0) {
        text += ", cashback " + field_text::WriteUnsigned(terms.cashbackPercent) + "%";
        if (terms.cashbackMax != 0) text += " up to " + Dollars(terms.cashbackMax);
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
    const sim::SimResults& r = run.results;
    PrintFigures(out, r.winProbability, r.rounds, r.averageWin, r.lostPercent, r.inRangePercent, r.newBetPercent,
                 options.errors ? &run.errors : nullptr);
    if (options.figures) PrintOfferFigures(out, run.figures, options.errors ? &run.figureErrors : nullptr, run.terms);
    out << '\n' << r.reportText;
    if (!run.exact) return out.str();
    const exact::ExactResults& exact = *run.exact;
    if (sim::IsEven(run.game)) {
        out << "\nExact (independent rounds, p = " << exact.winThreshold << '/' << sim::kDrawCount << "):\n";
    } else {
        out << "\nExact (independent rounds, " << run.game.name << "):\n";
    }
    PrintFigures(out, exact.winProbability, exact.rounds, exact.averageWin, exact.lostPercent, exact.inRangePercent,
                 exact.newBetPercent, options.errors ? &exact.standardErrors : nullptr);
    out << "SD of Net Win ($): " << WriteNumber(exact.netWinSD) << '\n';
    if (options.figures) {
        PrintOfferFigures(out,
                          {exact.profitPercent, exact.cappedPercent, exact.averageWagered, exact.withdrawnPercent,
                           exact.bonusPlayedPercent, exact.averageCashback},
                          options.errors ? &exact.offerStandardErrors : nullptr, run.terms);
        for (const PercentileField& q : kPercentileFields) {
            out << "Net Win " << q.label << " ($): " << WriteNumber(exact.netWinPercentiles.*q.value) << '\n';
        }
        out << "Wagering Cost ($): " << WriteNumber(exact.wageringCost) << '\n';
    }
    out << '\n' << sim::FormatHistogramReport(run.params.histogramGap, exact.histogramPercent);
    return out.str();
}

}  // namespace dravolin::output
