#include "output/PlanOutput.h"

#include "chart/RiskRewardChart.h"
#include "decimal/DecimalText.h"
#include "output/FigureTable.h"
#include "output/RunText.h"
#include "text/FieldText.h"
#include "text/MoneyText.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <locale>
#include <sstream>

namespace dravolin::output {
namespace {

using plan::PlanFigures;

// A share to hundredths of a percent: "10.90".
std::string Hundredths(double v) { return decimal::FormatFixedHalfUp(v, 2); }
std::string Dollars(std::int64_t v) { return field_text::WriteDollars(v); }

// A flat plan has no switch: "-" in the table, and below every switch when sorted.
std::string SwitchCell(const PlanFigures& f, std::int32_t value) {
    return f.plan.Flat() ? std::string("-") : std::to_string(value);
}

}  // namespace

std::vector<PlanColumn> PlanColumns(const plan::PlanRequest& request) {
    std::vector<PlanColumn> columns;
    // The game and a cash phase's line only where they vary.
    if (plan::NamesGames(request)) {
        columns.push_back({"game", [&request](const PlanFigures& f) { return request.games[f.plan.game].name; },
                           [](const PlanFigures& f) { return static_cast<double>(f.plan.game); }});
    }
    if (sim::HasCashPhase(request.terms)) {
        columns.push_back(
            {"cash bet",
             [&request](const PlanFigures& f) { return std::to_string(plan::PlanCashBet(request, f.plan)); },
             [&request](const PlanFigures& f) { return static_cast<double>(plan::PlanCashBet(request, f.plan)); }});
        columns.push_back({"cash out",
                           [&request](const PlanFigures& f) {
                               const std::uint32_t at = plan::PlanCashOutAt(request, f.plan);
                               return at != 0 ? std::to_string(at) : std::string("-");
                           },
                           [&request](const PlanFigures& f) {
                               const std::uint32_t at = plan::PlanCashOutAt(request, f.plan);
                               // Never cashing out lies beyond every line.
                               return at != 0 ? static_cast<double>(at) : HUGE_VAL;
                           }});
    }
    columns.push_back({"bet", [](const PlanFigures& f) { return std::to_string(f.plan.bet); },
                       [](const PlanFigures& f) { return static_cast<double>(f.plan.bet); }});
    columns.push_back({"new bet", [](const PlanFigures& f) { return SwitchCell(f, f.plan.newBet); },
                       [](const PlanFigures& f) { return static_cast<double>(f.plan.newBet); }});
    columns.push_back({"on balance", [](const PlanFigures& f) { return SwitchCell(f, f.plan.onBalance); },
                       [](const PlanFigures& f) { return static_cast<double>(f.plan.onBalance); }});
    for (const std::string_view key : kPlanColumnFigures) {
        const Figure& figure = FigureOf(key);
        if (!AppliesTo(figure, {request.offer, request.terms})) continue;
        columns.push_back({figure.column,
                           [&figure](const PlanFigures& f) {
                               return decimal::FormatFixedHalfUp(*figure.plan(f), figure.columnDecimals);
                           },
                           [&figure](const PlanFigures& f) { return *figure.plan(f); }});
    }
    return columns;
}

std::string DescribePlan(const plan::Plan& p) {
    std::string text;
    if (p.cashBet != 0 || p.cashOutAt != 0) {
        text += "cash";
        if (p.cashBet != 0) text += " at " + Dollars(p.cashBet);
        if (p.cashOutAt != 0) text += " out at " + Dollars(p.cashOutAt);
        text += ", then ";
    }
    text += "bet " + Dollars(p.bet);
    if (!p.Flat()) text += ", then " + Dollars(p.newBet) + " from " + Dollars(p.onBalance);
    return text;
}

std::optional<std::size_t> RankOf(const plan::Ranking& ranking, const std::optional<plan::Plan>& plan) {
    if (!plan) return std::nullopt;
    for (std::size_t i = 0; i < ranking.plans.size(); ++i) {
        if (ranking.plans[i].plan == *plan) return i;
    }
    return std::nullopt;
}

std::string PlanCounts(const PlanReport& report) {
    const plan::SearchResult& s = *report.search;
    std::string text;
    if (s.partial) {
        text += "Partial: stopped after " + std::to_string(s.plans.size()) + " of " + std::to_string(s.total) +
                " plans; ranked are those.\n";
    }
    text += "Plans: " + std::to_string(s.plans.size()) + " evaluated, " + std::to_string(s.leftOut) + " left out";
    if (!s.leftOutBy.empty()) {
        std::string reasons;
        for (const auto& [reason, count] : s.leftOutBy) {
            reasons += (reasons.empty() ? "" : ", ") + reason + ": " + std::to_string(count);
        }
        text += " (" + reasons + ")";
    }
    if (report.maxBust) {
        text += ", " + std::to_string(report.ranking->aboveMaxBust) + " above the max bust of " +
                field_text::WriteNumber(*report.maxBust) + "%";
    }
    return text + "; ranked by " + report.objective->words;
}

std::string PlanOptions(const plan::Plan& p) {
    std::string options = "--bet " + std::to_string(p.bet);
    if (!p.Flat()) options += " --new-bet " + std::to_string(p.newBet) + " --on-balance " + std::to_string(p.onBalance);
    if (p.cashBet != 0) options += " --cash-bet " + std::to_string(p.cashBet);
    if (p.cashOutAt != 0) options += " --cash-out-at " + std::to_string(p.cashOutAt);
    return options;
}

std::string PlanOfferCaption(const plan::PlanRequest& request) {
    std::string caption = OfferCaption(request.offer, request.terms, request.games);
    const bool halfway =
        !sim::HasCashPhase(request.terms) &&
        std::any_of(request.games.begin(), request.games.end(), [](const sim::Game& g) { return sim::IsEven(g); });
    if (halfway) caption += "; halfway groups of " + std::to_string(request.offer.simulationCount) + " players";
    return caption;
}

std::string PlanText(const PlanReport& report, std::size_t top, const std::string& bestCommand) {
    std::ostringstream out;
    out.imbue(std::locale::classic());  // counts in plain digits, whatever the program's locale
    const std::vector<PlanFigures>& plans = report.ranking->plans;
    out << "Offer: " << PlanOfferCaption(*report.request) << "\n";
    out << PlanCounts(report) << "\n";
    if (plans.empty()) {
        out << "No plan to rank.\n";
        return out.str();
    }
    const std::size_t shown = std::min(top, plans.size());
    out << "The top " << shown << ", frontier plans marked *:\n\n";
    // Right-aligned columns as wide as their widest cell.
    const std::vector<PlanColumn> columns = PlanColumns(*report.request);
    std::vector<std::size_t> widths;
    widths.push_back(std::max<std::size_t>(4, std::to_string(shown).size()));
    for (const PlanColumn& c : columns) {
        std::size_t w = c.heading.size();
        for (std::size_t i = 0; i < shown; ++i) w = std::max(w, c.cell(plans[i]).size());
        widths.push_back(w);
    }
    const auto pad = [](const std::string& text, std::size_t width) {
        return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
    };
    out << "  " << pad("rank", widths[0]);
    for (std::size_t c = 0; c < columns.size(); ++c) out << "  " << pad(columns[c].heading, widths[c + 1]);
    out << '\n';
    for (std::size_t i = 0; i < shown; ++i) {
        out << (plans[i].frontier ? "* " : "  ") << pad(std::to_string(i + 1), widths[0]);
        for (std::size_t c = 0; c < columns.size(); ++c) out << "  " << pad(columns[c].cell(plans[i]), widths[c + 1]);
        out << '\n';
    }
    out << "\nBest plan: " << bestCommand << " " << PlanOptions(plans.front().plan) << " --exact --figures\n";
    if (report.own) {
        out << "Your plan (" << DescribePlan(*report.own) << "): ";
        if (const std::optional<std::size_t> rank = RankOf(*report.ranking, report.own)) {
            const PlanFigures& f = plans[*rank];
            out << "rank " << *rank + 1 << " of " << plans.size() << ", average win "
                << field_text::WriteDollars(f.averageWin, 2) << ", bust " << Hundredths(f.lostPercent) << "%\n";
        } else {
            out << report.ownNote << '\n';
        }
    }
    return out.str();
}

std::string RiskRewardChartSvg(const plan::PlanRequest& request, const plan::Ranking& ranking,
                               std::string_view objectiveWords, std::optional<std::size_t> own) {
    chart::RiskRewardChartData data;
    data.caption =
        OfferCaption(request.offer, request.terms, request.games) + "; ranked by " + std::string(objectiveWords);
    const bool named = plan::NamesGames(request);
    for (const PlanFigures& f : ranking.plans) {
        data.points.push_back({f.lostPercent, f.averageWin, f.frontier,
                               (named ? request.games[f.plan.game].name + ", " : std::string()) + DescribePlan(f.plan) +
                                   ": average win " + field_text::WriteDollars(f.averageWin, 2) + ", bust " +
                                   Hundredths(f.lostPercent) + "%"});
    }
    if (!data.points.empty()) data.best = 0;
    data.own = own;
    return chart::RiskRewardSvg(data);
}

}  // namespace dravolin::output
