#pragma once

#include "plan/BetPlanner.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    std::string heading;
    std::function<std::string(const plan::PlanFigures&)> cell;
    std::function<double(const plan::PlanFigures&)> value;
};

// The columns of the plan table of `request`, in order: the game and a cash phase's bet and line
// where its plans have them, the plan, then its figures. The cells read `request`, which must
// outlive them.
std::vector<PlanColumn> PlanColumns(const plan::PlanRequest& request);

// "bet $5", or "bet $5, then $1 from $300".
std::string DescribePlan(const plan::Plan& plan);

// A finished search as the command line and the window report it.
struct PlanReport {
    const plan::PlanRequest* request;
    const plan::SearchResult* search;
    const plan::Ranking* ranking;
    const ObjectiveName* objective;
    std::optional<double> maxBust;
    std::optional<plan::Plan> own;  // the player's own plan, to find among the ranked
    std::string ownNote;            // why the own plan is not ranked, when it is not
};

// Where `plan` ranks, 0 first, when it is ranked.
std::optional<std::size_t> RankOf(const plan::Ranking& ranking, const std::optional<plan::Plan>& plan);

// What was searched, before the ranking: "Partial: …" when stopped early, then
// "Plans: 8 evaluated, 2 left out[, 1 above the max bust of 40%]; ranked by average win", with no
// line end.
std::string PlanCounts(const PlanReport& report);

// The search as text: the offer, the counts, the top `top` plans as a table, the command that
// plays the best (`bestCommand` followed by its plan's options) and where the own plan ranks.
std::string PlanText(const PlanReport& report, std::size_t top, const std::string& bestCommand);

// The offer a search plans on, as its captions name it: the offer, its terms and games, and
// the halfway groups where a plan has them (the even game's, without a parachute bonus).
std::string PlanOfferCaption(const plan::PlanRequest& request);

// The options that play `plan` with dravolin-cli: "--bet 5", "--bet 5 --new-bet 1 --on-balance 300".
std::string PlanOptions(const plan::Plan& plan);

// The risk/reward chart of ranked plans: the offer and objective as its caption, the best plan
// (the first) and `own`, when it is among them, ringed.
std::string RiskRewardChartSvg(const plan::PlanRequest& request, const plan::Ranking& ranking,
                               std::string_view objectiveWords, std::optional<std::size_t> own);

}  // namespace dravolin::output
