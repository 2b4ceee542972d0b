#pragma once

#include "plan/BetPlanner.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dravolin::output {

// The planner's objectives: the name the command line takes, and in words.
struct ObjectiveName {
    const char* name;
    plan::Objective objective;
    const char* words;
};

inline constexpr ObjectiveName kObjectives[] = {
    {"ev", plan::Objective::kAverageWin, "average win"},
    {"profit", plan::Objective::kProfit, "chance to profit"},
    {"median", plan::Objective::kMedian, "median net win"},
};

// A column of the plan table: its heading, its cell as text and the number it sorts by.
struct PlanColumn {
    const char* heading;
    std::string (*cell)(const plan::PlanFigures&);
    double (*value)(const plan::PlanFigures&);
};

// The columns of the plan table, in order: the plan, then its figures.
std::span<const PlanColumn> PlanColumns();

// "bet $5", or "bet $5, then $1 from $300".
std::string DescribePlan(const plan::Plan& plan);

// The risk/reward chart of ranked plans: the offer and objective as its caption, the best plan
// (the first) and `own`, when it is among them, ringed.
std::string RiskRewardChartSvg(const plan::PlanRequest& request, const plan::Ranking& ranking,
                               std::string_view objectiveWords, std::optional<std::size_t> own);

}  // namespace dravolin::output
