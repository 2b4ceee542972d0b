#include "TestSupport.h"

#include "exact/ExactModel.h"
#include "plan/BetPlanner.h"
#include "plan/PlanList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dravolin::plan {
namespace {

std::vector<std::int32_t> List(const char* text) { return std::get<std::vector<std::int32_t>>(ParsePlanList(text)); }

PlanSet Plans(const PlanRequest& request) {
    auto set = EnumeratePlans(request);
    EXPECT_TRUE(std::holds_alternative<PlanSet>(set));
    return std::get<PlanSet>(set);
}

void ExpectSame(double planned, double exact, const char* what) {
    if (std::isnan(exact)) {
        EXPECT_TRUE(std::isnan(planned)) << what;
        return;
    }
    EXPECT_NEAR(planned, exact, 1e-12 * std::max(1.0, std::abs(exact))) << what;
}

// Every plan's figures against the single-run exact model of the same inputs.
void ExpectExactFigures(const PlanRequest& request, unsigned threads) {
    const PlanSet set = Plans(request);
    SearchControl control;
    control.threads = threads;
    const SearchResult result = EvaluatePlans(request, set, control);
    ASSERT_EQ(result.plans.size(), set.plans.size());
    EXPECT_FALSE(result.partial);
    for (std::size_t i = 0; i < set.plans.size(); ++i) {
        const PlanFigures& f = result.plans[i];
        const Plan& plan = set.plans[i];
        SCOPED_TRACE("bet " + std::to_string(plan.bet) + " new bet " + std::to_string(plan.newBet) + " on " +
                     std::to_string(plan.onBalance));
        EXPECT_EQ(f.plan, plan);
        const exact::ExactResults e = exact::ComputeExact({PlanParams(request.offer, plan), request.terms});
        EXPECT_EQ(f.rounds, e.rounds);
        ExpectSame(f.averageWin, e.averageWin, "averageWin");
        ExpectSame(f.lostPercent, e.lostPercent, "lostPercent");
        ExpectSame(f.profitPercent, e.profitPercent, "profitPercent");
        ExpectSame(f.cappedPercent, e.cappedPercent, "cappedPercent");
        ExpectSame(f.averageWagered, e.averageWagered, "averageWagered");
        ExpectSame(f.newBetPercent, e.newBetPercent, "newBetPercent");
        EXPECT_EQ(f.netWinPercentiles, e.netWinPercentiles);
    }
}

// Flat and two-tier plans, with and without terms, in halfway groups that a bet divides and
// in groups it does not; small offers keep the single runs quick.
TEST(BetPlanner, FiguresAreThoseOfSingleExactRuns) {
    PlanRequest small;
    small.offer.deposit = 50;
    small.offer.bonus = 50;
    small.offer.wagerMultiple = 10;  // 1,000 dollars: rounds above the halfway threshold
    small.bets = List("1-4,7");
    small.newBets = List("1-3,6");
    small.onBalances = List("96-104/2,120");
    ExpectExactFigures(small, 2);

    PlanRequest terms = small;
    terms.offer.stickyBonus = 1;
    terms.offer.houseEdge = 1.35;
    terms.offer.simulationCount = 7;  // groups of 3 and 4 players
    terms.terms = {.contributionPercent = 40, .maxCashout = 130, .maxBet = 6};
    ExpectExactFigures(terms, 1);

    PlanRequest fewRounds = small;
    fewRounds.offer.wagerMultiple = 1;  // 100 rounds at bet 1, 25 at bet 4: one group there
    fewRounds.offer.simulationCount = 1;
    ExpectExactFigures(fewRounds, 3);

    // A cap and a contribution over the default 10,000 players: even halfway groups.
    PlanRequest capped = small;
    capped.offer.stickyBonus = 1;
    capped.offer.houseEdge = 1.35;
    capped.terms = {.contributionPercent = 50, .maxCashout = 170};
    capped.bets = List("1-3,5");
    capped.newBets = List("1,4");
    capped.onBalances = List("104,110");
    ExpectExactFigures(capped, 2);
}

TEST(BetPlanner, LeavesOutPlansThatCannotHappen) {
    PlanRequest r;  // start 200
    r.terms.maxBet = 5;
    r.bets = List("2,5,6");
    r.newBets = List("1,6,300");
    r.onBalances = List("201,202,250");
    const PlanSet set = Plans(r);
    const std::vector<Plan> expected = {
        {2, 0, 0}, {2, 1, 202}, {2, 1, 250},  // 201 is off the lattice of 2 from 200
        {5, 0, 0}, {5, 1, 250},               // 6 and 300 are over the max bet
    };
    EXPECT_EQ(set.plans, expected);
    // Bet 6: its flat plan and six two-tier plans (switching to 6 is its flat plan, listed once);
    // bets 2 and 5: the other fifteen.
    EXPECT_EQ(set.leftOut, 7u + 15u);
    // New bets 6 and 300 are over the max bet too; 201 and 202 are off the steps of 5 from 200.
    const std::map<std::string, std::size_t> reasons = {{kOverMaxBet, 7u + 12u}, {kSwitchOffLattice, 3u}};
    EXPECT_EQ(set.leftOutBy, reasons);

    // Bet 4 is over a max bet of 3: its flat plan and four switches; 202 and 204 are off bet 3's
    // lattice from 200: four more.
    PlanRequest offLattice;
    offLattice.terms.maxBet = 3;
    offLattice.bets = List("1-4");
    offLattice.newBets = List("1,2");
    offLattice.onBalances = List("202,204");
    EXPECT_EQ(Plans(offLattice).leftOut, 5u + 4u);

    PlanRequest huge;
    huge.bets = List("1-1000");
    huge.newBets = List("1-1000");
    huge.onBalances = List("1-1000");
    EXPECT_EQ(std::get<sim::Refusal>(EnumeratePlans(huge)).reason,
              "these lists make more than the 1000000 plans a search takes");
}

PlanFigures Figures(Plan plan, double averageWin, double lost, double profit, double median) {
    PlanFigures f;
    f.plan = plan;
    f.averageWin = averageWin;
    f.lostPercent = lost;
    f.profitPercent = profit;
    f.netWinPercentiles.p50 = median;
    return f;
}

// Six plans checked by hand. Frontier: nothing has both a higher average win and a lower bust.
TEST(BetPlanner, RanksByObjectiveWithTiesAndMarksTheFrontier) {
    const std::vector<PlanFigures> plans = {
        Figures({5, 0, 0}, 30.0, 40.0, 50.0, 10.0),    // frontier: the best average win
        Figures({1, 0, 0}, 20.0, 10.0, 70.0, 25.0),    // frontier
        Figures({2, 0, 0}, 20.0, 10.0, 60.0, 25.0),    // frontier: ties with 1 on both
        Figures({3, 0, 0}, 10.0, 30.0, 40.0, -5.0),    // beaten by 1 and 2
        Figures({1, 2, 250}, 25.0, 20.0, 65.0, 25.0),  // frontier
        Figures({1, 1, 250}, 5.0, 2.0, 30.0, -100.0),  // frontier: the lowest bust
    };
    const auto order = [](const Ranking& r) {
        std::vector<Plan> plans;
        for (const PlanFigures& f : r.plans) plans.push_back(f.plan);
        return plans;
    };
    const Ranking ev = RankPlans(plans, Objective::kAverageWin, std::nullopt);
    EXPECT_EQ(order(ev), (std::vector<Plan>{{5, 0, 0}, {1, 2, 250}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 1, 250}}));
    std::vector<bool> frontier;
    for (const PlanFigures& f : ev.plans) frontier.push_back(f.frontier);
    EXPECT_EQ(frontier, (std::vector<bool>{true, true, true, true, false, true}));

    const Ranking profit = RankPlans(plans, Objective::kProfit, std::nullopt);
    EXPECT_EQ(order(profit).front(), (Plan{1, 0, 0}));
    // Median ties: flat before two-tier at one bet, smaller bets first.
    const Ranking median = RankPlans(plans, Objective::kMedian, std::nullopt);
    EXPECT_EQ(order(median), (std::vector<Plan>{{1, 0, 0}, {1, 2, 250}, {2, 0, 0}, {5, 0, 0}, {3, 0, 0}, {1, 1, 250}}));

    // Above 25 % bust the plans are dropped, and the frontier is drawn among the rest.
    const Ranking safe = RankPlans(plans, Objective::kAverageWin, 25.0);
    EXPECT_EQ(safe.aboveMaxBust, 2u);
    EXPECT_EQ(order(safe), (std::vector<Plan>{{1, 2, 250}, {1, 0, 0}, {2, 0, 0}, {1, 1, 250}}));
    EXPECT_TRUE(std::all_of(safe.plans.begin(), safe.plans.end(), [](const PlanFigures& f) { return f.frontier; }));
}

// Figures this close may rank either way: the planner ties them, rounded to 40 bits, about 1e-12.
bool Tie(double a, double b) { return std::abs(a - b) <= 0x1p-39 * std::max(std::abs(a), std::abs(b)); }

// A real search ranked every way: best first by the objective, ties by the plan, nothing above
// the max bust, and the frontier as its definition has it, checked against every other plan.
TEST(BetPlanner, RanksARealSearchByEachObjective) {
    PlanRequest r;
    r.terms.maxBet = 8;
    r.bets = List("1-10");
    r.newBets = List("1,5,10");
    r.onBalances = List("150,250,300");
    const PlanSet set = Plans(r);
    const std::vector<PlanFigures> evaluated = EvaluatePlans(r, set, {}).plans;
    ASSERT_EQ(evaluated.size(), set.plans.size());
    struct Case {
        const char* name;
        Objective objective;
        double (*score)(const PlanFigures&);
        std::optional<double> maxBust;
    };
    const auto averageWin = [](const PlanFigures& f) { return f.averageWin; };
    const auto profit = [](const PlanFigures& f) { return f.profitPercent; };
    const auto median = [](const PlanFigures& f) { return f.netWinPercentiles.p50; };
    // Bust rates run up to 41 %, and some plans share one.
    const Case cases[] = {
        {"average_win", Objective::kAverageWin, averageWin, std::nullopt},
        {"profit_below_40_bust", Objective::kProfit, profit, 40.0},
        {"median_below_10_bust", Objective::kMedian, median, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ranking ranking = RankPlans(evaluated, c.objective, c.maxBust);
        EXPECT_EQ(ranking.plans.size() + ranking.aboveMaxBust, evaluated.size());
        EXPECT_FALSE(ranking.plans.empty());
        for (std::size_t i = 0; i < ranking.plans.size(); ++i) {
            const PlanFigures& f = ranking.plans[i];
            SCOPED_TRACE(i);
            EXPECT_LE(f.lostPercent, c.maxBust.value_or(100.0));
            if (i > 0) {
                const PlanFigures& before = ranking.plans[i - 1];
                EXPECT_TRUE(c.score(before) > c.score(f) || Tie(c.score(before), c.score(f)));
                if (c.score(before) == c.score(f)) {
                    EXPECT_LT(before.plan, f.plan);
                }
            }
            // Beaten beyond a tie: off the frontier; not beaten even within one: on it.
            const auto beats = [&](const PlanFigures& g, bool clearly) {
                const bool lower = g.lostPercent < f.lostPercent && !(clearly && Tie(g.lostPercent, f.lostPercent));
                const bool higher = g.averageWin > f.averageWin && !(clearly && Tie(g.averageWin, f.averageWin));
                const bool tied = !clearly && (Tie(g.lostPercent, f.lostPercent) || Tie(g.averageWin, f.averageWin));
                return &g != &f && ((lower && higher) || (tied && (lower || higher)));
            };
            const auto& all = ranking.plans;
            if (std::any_of(all.begin(), all.end(), [&](const PlanFigures& g) { return beats(g, true); })) {
                EXPECT_FALSE(f.frontier);
            } else if (std::none_of(all.begin(), all.end(), [&](const PlanFigures& g) { return beats(g, false); })) {
                EXPECT_TRUE(f.frontier);
            }
        }
    }
}

TEST(BetPlanner, ThreadsChangeNothing) {
    struct Case {
        const char* name;
        const char* bets;
        const char* newBets;
        const char* onBalances;
    };
    const Case cases[] = {
        {"switches_above_the_start", "1-6", "1,2,5", "210-260/10"},
        // The start itself among the switch balances.
        {"switch_on_the_start", "1-8", "1-3", "200-240/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanRequest r;
        r.bets = List(c.bets);
        r.newBets = List(c.newBets);
        r.onBalances = List(c.onBalances);
        const PlanSet set = Plans(r);
        std::vector<PlanFigures> first;
        for (const unsigned threads : {1u, 2u, 5u, 7u}) {
            SCOPED_TRACE(threads);
            SearchControl control;
            control.threads = threads;
            const std::vector<PlanFigures> plans = EvaluatePlans(r, set, control).plans;
            if (first.empty()) {
                first = plans;
                continue;
            }
            ASSERT_EQ(plans.size(), first.size());
            for (std::size_t i = 0; i < plans.size(); ++i) EXPECT_PRED2(test::SamePlanFigures, plans[i], first[i]);
        }
    }
}

TEST(BetPlanner, StopsWithWhatItHasEvaluated) {
    PlanRequest r;
    r.bets = List("1-3");
    r.newBets = List("1-3");
    r.onBalances = List("201-260");
    const PlanSet set = Plans(r);
    std::stop_source stop;
    SearchControl control;
    control.threads = 1;
    control.stop = stop.get_token();
    control.progress = [&](const SearchProgress& at) {
        const std::size_t done = at.done;
        if (done > 0) stop.request_stop();
    };
    const SearchResult result = EvaluatePlans(r, set, control);
    EXPECT_TRUE(result.partial);
    EXPECT_LT(result.plans.size(), set.plans.size());
    // What it kept is whole: every plan's figures as a full search gives them.
    const SearchResult full = EvaluatePlans(r, set, {});
    for (const PlanFigures& f : result.plans) {
        const auto same =
            std::find_if(full.plans.begin(), full.plans.end(), [&](const PlanFigures& g) { return g.plan == f.plan; });
        ASSERT_NE(same, full.plans.end());
        EXPECT_PRED2(test::SamePlanFigures, f, *same);
    }
}

}  // namespace
}  // namespace dravolin::plan
