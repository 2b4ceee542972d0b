#include "output/OfferFigures.h"

#include "output/Fields.h"
#include "sim/RunRules.h"

#include <charconv>

namespace dravolin::output {
namespace {

using exact::ExactResults;

template <class Record>
using Getter = std::function<std::optional<double>(const Record&)>;

Getter<ExactResults> FigureError(double sim::FigureErrors::*member) {
    return [member](const ExactResults& e) -> std::optional<double> { return e.standardErrors.*member; };
}

Getter<ExactResults> OfferError(double sim::OfferFigureErrors::*member) {
    return [member](const ExactResults& e) -> std::optional<double> { return e.offerStandardErrors.*member; };
}

Getter<RunOutput> RunResult(double sim::SimResults::*member) {
    return [member](const RunOutput& r) -> std::optional<double> { return r.results.*member; };
}

Getter<RunOutput> RunFigure(double sim::OfferFigures::*member) {
    return [member](const RunOutput& r) -> std::optional<double> { return r.figures.*member; };
}

std::function<double(const ExactResults&)> Exact(double exact::ExactPlanFigures::*member) {
    return [member](const ExactResults& e) { return e.*member; };
}

std::function<double(const ExactResults&)> ExactOwn(double ExactResults::*member) {
    return [member](const ExactResults& e) { return e.*member; };
}

std::vector<OfferFigure> BuildFigures() {
    using E = exact::ExactPlanFigures;
    using U = FigureUnit;
    using A = FigureApplies;
    std::vector<OfferFigure> figures = {
        {"P (Win)",
         U::kChance,
         A::kAlways,
         ExactOwn(&ExactResults::winProbability),
         {},
         RunResult(&sim::SimResults::winProbability)},
        {"Rounds",
         U::kRounds,
         A::kAlways,
         [](const ExactResults& e) { return static_cast<double>(e.rounds); },
         {},
         [](const RunOutput& r) -> std::optional<double> { return r.results.rounds; }},
        {"Average Wins ($)", U::kDollars, A::kAlways, Exact(&E::averageWin),
         FigureError(&sim::FigureErrors::averageWin), RunResult(&sim::SimResults::averageWin)},
        {"Lost (%)", U::kPercent, A::kAlways, Exact(&E::lostPercent), FigureError(&sim::FigureErrors::lostPercent),
         RunResult(&sim::SimResults::lostPercent)},
        {"In Range (%)", U::kPercent, A::kAlways, ExactOwn(&ExactResults::inRangePercent),
         FigureError(&sim::FigureErrors::inRangePercent), RunResult(&sim::SimResults::inRangePercent)},
        {"New Bet Sets (%)", U::kPercent, A::kSwitch, Exact(&E::newBetPercent),
         FigureError(&sim::FigureErrors::newBetPercent), RunResult(&sim::SimResults::newBetPercent)},
        {"Profit (%)", U::kPercent, A::kAlways, Exact(&E::profitPercent),
         OfferError(&sim::OfferFigureErrors::profitPercent), RunFigure(&sim::OfferFigures::profitPercent)},
        {"Capped (%)", U::kPercent, A::kCap, Exact(&E::cappedPercent),
         OfferError(&sim::OfferFigureErrors::cappedPercent), RunFigure(&sim::OfferFigures::cappedPercent)},
        {"Withdrawn (%)", U::kPercent, A::kParachute, Exact(&E::withdrawnPercent),
         OfferError(&sim::OfferFigureErrors::withdrawnPercent), RunFigure(&sim::OfferFigures::withdrawnPercent)},
        {"Bonus Played (%)", U::kPercent, A::kParachute, Exact(&E::bonusPlayedPercent),
         OfferError(&sim::OfferFigureErrors::bonusPlayedPercent), RunFigure(&sim::OfferFigures::bonusPlayedPercent)},
        {"Cashback ($)",
         U::kDollars,
         A::kCashback,
         Exact(&E::averageCashback),
         {},
         RunFigure(&sim::OfferFigures::averageCashback)},
        {"Wagered ($)",
         U::kDollars,
         A::kAlways,
         Exact(&E::averageWagered),
         {},
         RunFigure(&sim::OfferFigures::averageWagered)},
        {"Wagering Cost ($)", U::kDollars, A::kAlways, ExactOwn(&ExactResults::wageringCost), {}, {}},
        {"SD of Net Win ($)", U::kDollars, A::kAlways, ExactOwn(&ExactResults::netWinSD), {}, {}},
    };
    for (const PercentileField& q : kPercentileFields) {
        figures.push_back({std::string("Net Win ") + q.label + " ($)",
                           U::kDollars,
                           A::kAlways,
                           [member = q.value](const ExactResults& e) { return e.netWinPercentiles.*member; },
                           {},
                           {}});
    }
    return figures;
}

// CSV quotes what would split a cell; the names hold no tab.
std::string Cell(const std::string& text, char separator) {
    if (separator != ',' || text.find_first_of(",\"") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

}  // namespace

const std::vector<OfferFigure>& OfferFigures() {
    static const std::vector<OfferFigure> figures = BuildFigures();
    return figures;
}

bool AppliesTo(const OfferFigure& figure, const sim::RunInputs& inputs) {
    switch (figure.applies) {
    case FigureApplies::kParachute: return sim::HasCashPhase(inputs.terms);
    case FigureApplies::kCashback: return inputs.terms.cashbackPercent != 0;
    default: return true;
    }
}

bool SaysNothingFor(const OfferFigure& figure, const sim::RunInputs& inputs) {
    switch (figure.applies) {
    case FigureApplies::kSwitch: return !sim::BetSwitchOn(inputs.params);
    case FigureApplies::kCap: return inputs.terms.maxCashout == sim::kNoCashoutCap;
    default: return false;
    }
}

std::string RoundTripText(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc{} ? std::string(text, end) : std::string();
}

FigureCells CellsOf(const OfferFigure& figure, const exact::ExactResults* exact, const RunOutput* run) {
    FigureCells cells;
    if (exact != nullptr) {
        cells.exact = figure.exact(*exact);
        if (figure.error) cells.error = figure.error(*exact);
    }
    if (run != nullptr && figure.run) cells.run = figure.run(*run);
    return cells;
}

std::string OfferFiguresTable(const sim::RunInputs& inputs, const exact::ExactResults* exact, const RunOutput* run,
                              char separator) {
    std::string text;
    for (const char* heading : kOfferFigureHeadings) {
        if (!text.empty()) text += separator;
        text += Cell(heading, separator);
    }
    text += '\n';
    for (const OfferFigure& figure : OfferFigures()) {
        if (!AppliesTo(figure, inputs)) continue;
        const FigureCells cells = CellsOf(figure, exact, run);
        text += Cell(figure.name, separator);
        for (const std::optional<double>& value : {cells.exact, cells.error, cells.run}) {
            text += separator;
            if (value) text += RoundTripText(*value);
        }
        text += '\n';
    }
    return text;
}

}  // namespace dravolin::output
