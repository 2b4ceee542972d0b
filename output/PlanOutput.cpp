#include "output/PlanOutput.h"

#include "chart/RiskRewardChart.h"
#include "decimal/DecimalText.h"
#include "output/RunText.h"

namespace dravolin::output {
namespace {

using plan::PlanFigures;

std::string money(double v) { return decimal::FormatFixedHalfUp(v, 2); }
std::string whole(double v) { return decimal::FormatFixedHalfUp(v, 0); }

// A flat plan has no switch: "-" in the table, and below every switch when sorted.
std::string switchCell(const PlanFigures& f, std::int32_t value) {
    return f.plan.Flat() ? std::string("-") : std::to_string(value);
}

const PlanColumn kPlanColumns[] = {
    {"bet", [](const PlanFigures& f) { return std::to_string(f.plan.bet); },
     [](const PlanFigures& f) { return static_cast<double>(f.plan.bet); }},
    {"new bet", [](const PlanFigures& f) { return switchCell(f, f.plan.newBet); },
     [](const PlanFigures& f) { return static_cast<double>(f.plan.newBet); }},
    {"on balance", [](const PlanFigures& f) { return switchCell(f, f.plan.onBalance); },
     [](const PlanFigures& f) { return static_cast<double>(f.plan.onBalance); }},
    {"avg win $", [](const PlanFigures& f) { return money(f.averageWin); },
     [](const PlanFigures& f) { return f.averageWin; }},
    {"bust %", [](const PlanFigures& f) { return money(f.lostPercent); },
     [](const PlanFigures& f) { return f.lostPercent; }},
    {"profit %", [](const PlanFigures& f) { return money(f.profitPercent); },
     [](const PlanFigures& f) { return f.profitPercent; }},
    {"P10 $", [](const PlanFigures& f) { return whole(f.netWinPercentiles.p10); },
     [](const PlanFigures& f) { return f.netWinPercentiles.p10; }},
    {"P50 $", [](const PlanFigures& f) { return whole(f.netWinPercentiles.p50); },
     [](const PlanFigures& f) { return f.netWinPercentiles.p50; }},
    {"P90 $", [](const PlanFigures& f) { return whole(f.netWinPercentiles.p90); },
     [](const PlanFigures& f) { return f.netWinPercentiles.p90; }},
    {"wagered $", [](const PlanFigures& f) { return money(f.averageWagered); },
     [](const PlanFigures& f) { return f.averageWagered; }},
};

}  // namespace

std::span<const PlanColumn> PlanColumns() { return kPlanColumns; }

std::string DescribePlan(const plan::Plan& p) {
    return p.Flat() ? "bet $" + std::to_string(p.bet)
                    : "bet $" + std::to_string(p.bet) + ", then $" + std::to_string(p.newBet) + " from $" +
                          std::to_string(p.onBalance);
}

std::string RiskRewardChartSvg(const plan::PlanRequest& request, const plan::Ranking& ranking,
                               std::string_view objectiveWords, std::optional<std::size_t> own) {
    chart::RiskRewardChartData data;
    data.caption = OfferCaption(request.offer, request.terms) + "; ranked by " + std::string(objectiveWords);
    for (const PlanFigures& f : ranking.plans) {
        data.points.push_back({f.lostPercent, f.averageWin, f.frontier,
                               DescribePlan(f.plan) + ": average win $" + money(f.averageWin) + ", bust " +
                                   money(f.lostPercent) + "%"});
    }
    if (!data.points.empty()) data.best = 0;
    data.own = own;
    return chart::RiskRewardSvg(data);
}

}  // namespace dravolin::output
