#pragma once

#include "exact/ExactProgress.h"
#include "exact/ExactResults.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/Refusal.h"
#include "sim/SimRecords.h"

#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace dravolin::plan {

// One way to bet an offer: a flat bet, or a bet that switches to `newBet` on landing on
// `onBalance` (the calculator's bet switch).
struct Plan {
    std::int32_t bet = 1;
    std::int32_t newBet = 0;  // 0: flat
    std::int32_t onBalance = 0;
    std::uint32_t game = 0;  // its game among the request's
    // A parachute bonus's cash bet and cash-out line, in dollars; 0 when the terms' own.
    std::uint32_t cashBet = 0;
    std::uint32_t cashOutAt = 0;

    bool Flat() const { return newBet == 0; }
    // Ties rank by this order: smaller bet, then flat before any new bet, smaller new bet,
    // smaller on balance, the game listed first, smaller cash bet, lower cash-out line.
    auto operator<=>(const Plan&) const = default;
};

// A plan's exact figures, as `dravolin-cli --exact` gives them for the same inputs.
struct PlanFigures : exact::ExactPlanFigures {
    Plan plan;
    bool frontier = false;  // no other plan has both a higher average win and a lower bust rate
};

// The figures of `plan` from a full exact answer for it.
PlanFigures FiguresOf(const Plan& plan, const exact::ExactResults& exact);

// An offer and the plans to try on it.
struct PlanRequest {
    // Deposit, bonus, sticky, house edge, WR and its checks, and the simulation count that
    // weighs the halfway groups; the bet and the switch are the plans'.
    sim::SimParams offer = sim::kDialogDefaults;
    sim::OfferTerms terms = sim::kNoTerms;
    // The games the plans are played on: every plan on each.
    std::vector<sim::Game> games = {sim::EvenGame()};
    std::vector<std::int32_t> bets;
    // Both empty (flat plans only) or both given: every combination with every bet.
    std::vector<std::int32_t> newBets;
    std::vector<std::int32_t> onBalances;
    // With a parachute bonus: cash bets and cash-out lines to try, every one with every plan;
    // empty: the terms' own.
    std::vector<std::int32_t> cashBets;
    std::vector<std::int32_t> cashOutAts;
    // The most an exact answer of one plan may hold, in bytes.
    std::uint64_t exactMemory = exact::kDefaultExactMemory;
    // With a deadline: plans whose players it catches more often than this percent are left out.
    std::optional<double> maxExpiredPercent;
};

// More plans than this would take longer than anyone waits, and more memory than a desktop has.
inline constexpr std::size_t kMaxPlans = 1'000'000;

// The plans of a request worth evaluating, and how many were left out: over the offer's max
// bet, a switch that can never happen (a balance off the bet's lattice from the start, or
// below the new bet), or more rounds than a run counts or an exact answer allows.
struct PlanSet {
    std::vector<Plan> plans;
    std::size_t leftOut = 0;
    std::map<std::string, std::size_t> leftOutBy;  // by reason; the counts add up to leftOut
};

// Why plans are left out, in the words the outputs show.
inline constexpr const char* kOverMaxBet = "over the max bet";
inline constexpr const char* kBetAboveStart = "bet above the start balance";
inline constexpr const char* kNoRounds = "no rounds to play";
inline constexpr const char* kSwitchBelowNewBet = "switch balance below the new bet";
inline constexpr const char* kSwitchOffLattice = "switch balance off the bet's steps";
inline constexpr const char* kSwitchOutOfReach = "switch balance out of reach";
inline constexpr const char* kRefusedByTerms = "refused by the terms";
inline constexpr const char* kTooLongExact = "too long to answer exactly";
inline constexpr const char* kTooLargeExact = "too large to answer exactly";
inline constexpr const char* kAboveMaxExpired = "above the max expired";

// Why no plan of `offer` can be played, whatever its bets: its terms judged without a bet or a
// switch, as each plan's are judged one by one. Nullopt when some plan may be.
std::optional<sim::Refusal> CheckPlannedOffer(const sim::RunInputs& offer);

// The plans of `request`, or why there would be too many.
sim::Checked<PlanSet> EnumeratePlans(const PlanRequest& request);

// The inputs of one plan, as a run of the calculator takes them.
sim::SimParams PlanParams(const sim::SimParams& offer, const Plan& plan);

// The whole run of one plan of `request`: its inputs, the offer's terms and the plan's game.
sim::RunInputs PlanInputs(const PlanRequest& request, const Plan& plan);

// The cash bet and cash-out line a parachute plan plays, in dollars (cash-out 0: never).
std::uint32_t PlanCashBet(const PlanRequest& request, const Plan& plan);
std::uint32_t PlanCashOutAt(const PlanRequest& request, const Plan& plan);

// Whether `request` plays anything but the even game: the plans then name their games.
bool NamesGames(const PlanRequest& request);

// The plan a run of `params` bets: its bet, and its switch when that is on.
Plan PlanOf(const sim::SimParams& params);

// How far a search has come, within its plans as well as across them.
struct SearchProgress {
    std::size_t done = 0;   // plans answered
    std::size_t total = 0;  // plans in the set
    // The plans being worked on, each counted by the share of its walk done.
    double inFlight = 0.0;
    // The plan worked on the longest: the share of its walk done, and for how long.
    double oldestShare = 0.0;
    std::chrono::steady_clock::duration oldestFor{};
    std::chrono::steady_clock::duration elapsed{};  // since the search started
};

struct SearchControl {
    unsigned threads = 0;  // 0: one per core
    std::stop_token stop;  // a stop leaves the plans evaluated so far
    // Called on the caller's thread, now and then.
    std::function<void(const SearchProgress&)> progress;
};

struct SearchResult {
    std::vector<PlanFigures> plans;  // in the order of the plan set, the evaluated ones
    std::size_t total = 0;           // plans in the set
    std::size_t leftOut = 0;         // the set's, and those too long or too large to answer exactly
    std::map<std::string, std::size_t> leftOutBy;
    bool partial = false;  // stopped before every plan was evaluated
};

// Evaluates every plan of `set` exactly. Plans that share a bet and a switch balance share the
// walk up to the switch. The figures are the same for any number of threads.
SearchResult EvaluatePlans(const PlanRequest& request, const PlanSet& set, const SearchControl& control);

enum class Objective { kAverageWin, kProfit, kMedian };

struct Ranking {
    std::vector<PlanFigures> plans;  // best first, with the frontier marked
    std::size_t aboveMaxBust = 0;
};

// Drops the plans whose bust rate is above `maxBustPercent`, marks the risk/reward frontier
// among the rest, and sorts them by `objective`, best first, ties by Plan's order.
Ranking RankPlans(std::vector<PlanFigures> plans, Objective objective, std::optional<double> maxBustPercent);

}  // namespace dravolin::plan
