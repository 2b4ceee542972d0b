#include "output/OfferComparison.h"

#include "chart/NetWinChart.h"
#include "decimal/DecimalText.h"
#include "output/Csv.h"
#include "output/PlanOutput.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

namespace dravolin::output {
namespace {

std::string CellText(const Figure& figure, std::optional<double> value) {
    if (!value) return "-";
    if (!std::isfinite(*value)) return "n/a";
    return decimal::FormatFixedHalfUp(*value, figure.unit == FigureUnit::kRounds ? 0 : 2);
}

std::string CsvCell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

// The figures a player wants less of; the dollars wagered are neither good nor bad.
constexpr std::string_view kLowerIsBetter[] = {"lostPercent", "wageringCost", "expiredPercent"};
constexpr std::string_view kNeitherWay[] = {"averageWagered", "hoursPlayed"};

}  // namespace

int BetterWay(const Figure& figure) {
    const auto in = [&](std::span<const std::string_view> keys) {
        return std::find(keys.begin(), keys.end(), figure.key) != keys.end();
    };
    return in(kLowerIsBetter) ? -1 : in(kNeitherWay) ? 0 : 1;
}

std::optional<std::size_t> BestAt(const Figure& figure, const std::vector<ComparedOffer>& offers) {
    const int way = BetterWay(figure);
    std::optional<std::size_t> best;
    for (std::size_t i = 0; way != 0 && i < offers.size(); ++i) {
        const std::optional<double> value = ComparedValue(figure, offers[i]);
        if (!value || std::isnan(*value)) continue;
        if (!best || way * *value > way * *ComparedValue(figure, offers[*best])) best = i;
    }
    return best;
}

std::string ComparisonTable(const std::vector<ComparedOffer>& offers) {
    std::string text = "Figure";
    for (const ComparedOffer& offer : offers) text += '\t' + offer.name;
    text += '\n';
    for (const Figure* figure : ComparedFigures(offers)) {
        text += figure->label;
        for (const ComparedOffer& offer : offers) {
            const std::optional<double> value = ComparedValue(*figure, offer);
            text += '\t' + (value ? RoundTripText(*value) : std::string());
        }
        text += '\n';
    }
    return text;
}

std::vector<const Figure*> ComparedFigures(const std::vector<ComparedOffer>& offers) {
    std::vector<const Figure*> figures;
    for (const std::string_view key : kComparedFigures) {
        const Figure& figure = FigureOf(key);
        if (std::any_of(offers.begin(), offers.end(),
                        [&](const ComparedOffer& offer) { return AppliesTo(figure, offer.inputs); })) {
            figures.push_back(&figure);
        }
    }
    return figures;
}

std::optional<double> ComparedValue(const Figure& figure, const ComparedOffer& offer) {
    if (!AppliesTo(figure, offer.inputs)) return std::nullopt;
    return figure.exact(offer.exact);
}

double ObjectiveValue(const ComparedOffer& offer, plan::Objective objective) {
    switch (objective) {
    case plan::Objective::kAverageWin: return offer.exact.averageWin;
    case plan::Objective::kProfit: return offer.exact.profitPercent;
    case plan::Objective::kMedian: return offer.exact.netWinPercentiles.p50;
    }
    return offer.exact.averageWin;
}

std::vector<std::size_t> RankOffers(const std::vector<ComparedOffer>& offers, plan::Objective objective) {
    std::vector<std::size_t> order(offers.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double x = ObjectiveValue(offers[a], objective);
        const double y = ObjectiveValue(offers[b], objective);
        if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
        return x > y;
    });
    return order;
}

std::string ComparisonText(const std::vector<ComparedOffer>& ranked, std::string_view objectiveWords) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> heading = {"Figure"};
    for (std::size_t i = 0; i < ranked.size(); ++i) heading.push_back(ranked[i].name + (i == 0 ? " *" : ""));
    rows.push_back(heading);
    if (std::any_of(ranked.begin(), ranked.end(), [](const ComparedOffer& offer) { return offer.plan.has_value(); })) {
        std::vector<std::string> row = {"Plan"};
        for (const ComparedOffer& offer : ranked) row.push_back(offer.plan ? DescribePlan(*offer.plan) : "-");
        rows.push_back(row);
    }
    for (const Figure* figure : ComparedFigures(ranked)) {
        std::vector<std::string> row = {figure->label};
        for (const ComparedOffer& offer : ranked) row.push_back(CellText(*figure, ComparedValue(*figure, offer)));
        rows.push_back(row);
    }
    std::vector<std::size_t> widths(heading.size(), 0);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    std::string text = "Offers compared exactly, ranked by " + std::string(objectiveWords) + ", best first:\n\n";
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string pad(widths[c] - row[c].size(), ' ');
            line += c == 0 ? row[c] + pad : "  " + pad + row[c];
        }
        text += line + '\n';
    }
    return text + "\n* best by " + std::string(objectiveWords) + '\n';
}

std::string ComparisonCsv(const std::vector<ComparedOffer>& ranked) {
    std::string csv = "netWin";
    for (const ComparedOffer& offer : ranked) csv += ',' + CsvCell(offer.name);
    csv += "\r\n";
    std::vector<double> netWins;
    for (const ComparedOffer& offer : ranked) {
        for (const auto& step : offer.exact.netWinDistribution) netWins.push_back(step.first);
    }
    std::sort(netWins.begin(), netWins.end());
    netWins.erase(std::unique(netWins.begin(), netWins.end()), netWins.end());
    for (const double netWin : netWins) {
        csv += ShortestText(netWin);
        for (const ComparedOffer& offer : ranked) csv += ',' + ShortestText(chart::AtMostPercent(offer.exact, netWin));
        csv += "\r\n";
    }
    return csv;
}

}  // namespace dravolin::output
