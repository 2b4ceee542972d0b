// Runs of paytable games, checked bit for bit against a model written out afresh from the rules:
// balances in cents, the draw of two generator values per round, the round limit, the two-tier
// switch at or past its balance, the judge of each final balance and the run's tallies.

#include "GameModels.h"
#include "RunModel.h"
#include "TestSupport.h"

#include "engine/Engine.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/TermsCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dravolin::engine {
namespace {

using sim::Game;
using sim::OfferTerms;
using sim::RunInputs;
using sim::SimParams;
using sim::SimResults;

// Running sums that land halfway between two draws: 2.5 draws round down to 2, 3.5 up to 4.
const Game kHalfways{"halfways", {{1000, 0x5p-31, {}}, {600, 0x2p-31, {}}, {0, 0.5, {}}, {200, 0.5 - 0x7p-31, {}}}};

using model::Case;
using model::CheckCase;
using model::Played;
using model::PlayModel;
using test::GameNamed;
using test::kDrawSpan;
using test::kFractions;
using test::Offer;
using test::OnBonusOnly;
using test::PlayedWin;
using test::Sticky;
using test::WithRange;
using test::WithSwitch;

TEST(PaytableEngine, ModelThresholdsMatchTheGames) {
    // Chances a little short of 1, so that the zero chance last gets the draws left over; and a
    // running sum past 1 before the last outcome, kept at 2^30.
    const Game shortOfOne{"short_of_one", {{300, 0.25 + 1e-10, {}}, {0, 0.75 - 2.5e-9, {}}, {1000, 0.0, {}}}};
    const Game pastOne{"past_one", {{300, 0.5 + 3e-9, {}}, {0, 0.5, {}}, {50, 0.0, {}}}};
    // The model's own thresholds against the ones the draw uses, on every game the cases play.
    for (const Game& game : {kFractions, kHalfways, shortOfOne, pastOne, GameNamed("jacks-or-better-9-6"),
                             GameNamed("slot-example-jackpot"), GameNamed("roulette-eu-dozen")}) {
        SCOPED_TRACE(game.name);
        const std::vector<std::int64_t> mine = test::ModelThresholds(game);
        const std::vector<std::uint32_t> theirs = sim::DrawThresholds(game);
        ASSERT_EQ(mine.size(), theirs.size());
        for (std::size_t k = 0; k < mine.size(); ++k) EXPECT_EQ(mine[k], std::int64_t{theirs[k]}) << k;
        EXPECT_EQ(PlayedWin(game), sim::PlayedWinProbability(game));
    }
    // Halfway sums go to the even neighbour.
    EXPECT_EQ(test::ModelThresholds(kHalfways), (std::vector<std::int64_t>{2, 4, (kDrawSpan >> 1) + 4, kDrawSpan}));
    EXPECT_EQ(PlayedWin(kHalfways), static_cast<double>((kDrawSpan >> 1) - 4 + 2 + 2) / kDrawSpan);
    EXPECT_GT(test::ModelThresholds(shortOfOne)[2], test::ModelThresholds(shortOfOne)[1]);
    EXPECT_EQ(test::ModelThresholds(pastOne)[1], kDrawSpan);
}

TEST(PaytableEngine, RunsMatchTheModelBitForBit) {
    const Case cases[] = {
        // Video poker: a push (returns 1) is no win, and most rounds return whole units.
        {"video_poker", "jacks-or-better-9-6", Offer(100, 100, 5, 1, 400), {}, 20261216},
        {"video_poker_bet5_range",
         "bonus-poker-8-5",
         WithRange(OnBonusOnly(Offer(200, 50, 20, 5, 300)), 150, 400, 10),
         {},
         7},
        // Slots: fractional returns, most rounds lose, the jackpot is rare.
        {"slot_jackpot", "slot-example-jackpot", WithRange(Offer(50, 50, 10, 1, 300), 80, 250, 50), {}, 99},
        {"slot_steady_sticky", "slot-example-steady", Sticky(Offer(50, 100, 4, 2, 400)), {}, 3},
        // Roulette: even money and a straight-up number.
        {"roulette_red", "roulette-eu-red", Offer(100, 100, 10, 2, 500), {}, 12345},
        {"roulette_straight_cap", "roulette-us-straight", Offer(50, 50, 3, 1, 600), {.maxCashout = 150}, 5},
        // A cap below the start: every player who keeps anything is cut.
        {"cap_below_start", "roulette-eu-dozen", Offer(100, 100, 2, 5, 500), {.maxCashout = 120}, 8},
        // The hand-made table: fractional returns, a push and an outcome that never comes.
        {"fractions", "fractions", WithRange(Offer(30, 20, 4, 1, 800), 40, 60, 3), {}, 17},
        {"fractions_sticky_cap", "fractions", Sticky(Offer(30, 40, 3, 2, 700)), {.maxCashout = 50}, 18},
        {"halfways", "halfways", Offer(20, 20, 5, 1, 500), {}, 19},
        // Switch up: S above the start, to a larger and to a smaller bet.
        {"switch_up_larger", "jacks-or-better-9-6", WithSwitch(Offer(100, 100, 5, 1, 400), 5, 260), {}, 21},
        {"switch_up_smaller", "roulette-eu-red", WithSwitch(Offer(100, 100, 6, 5, 400), 1, 230), {}, 22},
        // Switch down: S below the start, and S on the start.
        {"switch_down", "roulette-eu-red", WithSwitch(Offer(100, 100, 6, 5, 400), 1, 150), {}, 23},
        {"switch_down_at_start", "slot-example-steady", WithSwitch(Offer(100, 100, 3, 2, 400), 4, 200), {}, 24},
        // From 50 at bet 10: a round end on 20 is at or below 25 but does not cover the new bet of 22;
        // 20 -> 25 later does.
        {"switch_down_uncovered_first",
         "fractions",
         WithSwitch(WithRange(Offer(50, 0, 10, 10, 1500), 0, 30, 5), 22, 25),
         {},
         25},
        // From $4 at $3 a lost round leaves $1: below the bet, but at or below $2 and covering the new bet
        // of $1, so the player switches and plays on.
        {"switch_down_below_old_bet", "roulette-eu-dozen", WithSwitch(Offer(4, 0, 6, 3, 600), 1, 2), {}, 42},
        // Off: the switch balance below the new bet.
        {"switch_off_new_bet_above_balance", "fractions", WithSwitch(Offer(50, 0, 10, 10, 300), 30, 25), {}, 26},
        {"switch_sticky_cap_contribution",
         "jacks-or-better-9-6",
         Sticky(WithSwitch(Offer(100, 100, 3, 2, 300), 5, 250)),
         {.contributionPercent = 40, .maxCashout = 180},
         27},
        // A part contribution: the rounds grow to match.
        {"contribution_20", "roulette-eu-dozen", Offer(50, 50, 2, 1, 300), {.contributionPercent = 20}, 28},
        // No rounds: a bet of 0 and a WR of 0; everyone keeps the start.
        {"bet_zero", "jacks-or-better-9-6", Offer(100, 100, 30, 0, 200), {}, 29},
        {"wr_zero", "slot-example-jackpot", WithRange(Offer(100, 30, 0, 1, 200), 130, 130, 25), {}, 30},
        // A bet of 0 set after PrepareRun: every round leaves the balance; S on the start switches at once.
        {"bet_zero_after_prepare", "fractions", WithSwitch(Offer(100, 100, 1, 1, 150), 3, 200), {}, 31, 0},
        // A start below the bet plays nothing and is lost.
        {"start_below_bet", "roulette-eu-red", Offer(3, 1, 10, 5, 120), {}, 32},
        // Gap 0: every positive balance in the last bucket.
        {"gap_zero", "roulette-eu-red", WithRange(Offer(20, 20, 2, 1, 300), 0, 0, 0), {}, 33},
        // A large bet and start: cents beyond 32 bits.
        {"large_amounts", "roulette-eu-straight", Offer(4'000'000, 4'000'000, 1, 1'000'000, 300), {}, 34},
        // A start of $8e9, past 32 bits of dollars, and a top gap: nothing wraps.
        {"start_past_32_bits",
         "roulette-eu-straight",
         WithRange(OnBonusOnly(Offer(4'000'000'000u, 4'000'000'000u, 1, 1'000'000'000u, 200)), 0, 4'294'967'295u,
                   4'294'967'295u),
         {},
         35},
        // Players: none, a negative count, one, and many on short runs.
        {"count_zero", "jacks-or-better-9-6", Offer(100, 100, 5, 1, 0), {}, 35},
        {"count_negative", "jacks-or-better-9-6", Offer(100, 100, 5, 1, -3), {}, 36},
        {"count_one", "jacks-or-better-9-6", Offer(100, 100, 5, 1, 1), {}, 37},
        {"count_many", "slot-example-steady", Offer(10, 10, 2, 1, 5000), {}, 38},
    };
    for (const Case& c : cases) CheckCase(c, {kHalfways});
}

TEST(PaytableEngine, ProgressHookSeesTheRunSoFar) {
    struct HookCase {
        const char* name;
        std::int32_t players;
        std::vector<std::int32_t> indices;
    };
    const HookCase cases[] = {
        {"none", 0, {}},
        {"one", 1, {0}},
        {"hundred", 100, {0}},
        {"hundred_one", 101, {0, 100}},
        {"three_hundred_fifty", 350, {0, 100, 200, 300}},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Case run{c.name,
                       "fractions",
                       Sticky(WithSwitch(WithRange(Offer(30, 20, 4, 1, c.players), 20, 60, 3), 2, 45)),
                       {.maxCashout = 40},
                       41};
        RunInputs inputs{run.params, run.terms, GameNamed(run.game, {kHalfways})};
        SimResults prepared;
        sim::PrepareRun(inputs, prepared);
        const Played model = PlayModel(inputs, run.seed, prepared);
        std::vector<std::int32_t> indices;
        for (const test::ResultsBits& record : model.progress) indices.push_back(record.index);
        EXPECT_EQ(indices, c.indices);
        CheckCase(run, {kHalfways});
    }
}

TEST(PaytableEngine, RefusesRunsWhoseBalancesCouldPassTwoToThe62Cents) {
    // One round in two returns a hundred million times the stake.
    const Game huge{"huge", {{10'000'000'000, 0.5, {}}, {0, 0.5, {}}}};
    struct RefusalCase {
        const char* name;
        SimParams params;
        bool refused;
    };
    const RefusalCase cases[] = {
        // 10 rounds of $1: at most 1e11 cents.
        {"small", Offer(10, 0, 1, 1, 10), false},
        // 40 rounds of $1e8: each may win 1e18 cents, and 2^62 is about 4.6e18.
        {"huge", Offer(1'000'000'000, 0, 4, 100'000'000, 10), true},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunInputs inputs{c.params, {}, huge};
        SimResults prepared;
        if (!c.refused) sim::PrepareRun(inputs, prepared);
        const auto refusal = sim::CheckTerms(inputs);
        EXPECT_EQ(refusal.has_value(), c.refused)
            << (refusal ? refusal->reason : "rounds " + std::to_string(prepared.rounds));
    }
}

}  // namespace
}  // namespace dravolin::engine
