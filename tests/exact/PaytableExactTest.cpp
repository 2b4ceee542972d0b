// The exact figures of paytable games, checked four ways: against every outcome path of short runs
// played out afresh from the rules, against the hitting-time theorem of a walk that only steps
// down by one, against Wald's identity for the mean final balance, and against seeded runs.

#include "GameModels.h"
#include "PathModel.h"
#include "TestSupport.h"

#include "engine/Engine.h"
#include "exact/ExactModel.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/RunRules.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace dravolin::exact {
namespace {

using sim::Game;
using sim::OfferTerms;
using sim::RunInputs;
using sim::SimParams;
using sim::SimResults;

using model::Case;
using model::CheckAgainstPaths;
using model::ExpectClose;
using model::Playable;
using test::GameNamed;
using test::PlayedChances;
using test::PlayedReturn;
using test::Sticky;
using test::WithGap;
using test::WithSwitch;

// Running sums halfway between two draws: the jackpot plays 2 draws where the table says 2.5.
const Game kHalfways{"halfways", {{100000, 0x5p-31, {}}, {600, 0x2p-31, {}}, {0, 0.5, {}}, {200, 0.5 - 0x7p-31, {}}}};

// deposit, bonus, WR on the bonus only, bet and the range; gap 1, no switch, 1000 players.
SimParams ShortOnBonus(std::uint32_t deposit, std::uint32_t bonus, std::uint32_t wagerMultiple, std::uint32_t bet,
                       std::uint32_t rangeStart, std::uint32_t rangeEnd) {
    return test::OnBonusOnly(
        test::WithRange(test::Offer(deposit, bonus, wagerMultiple, bet, 1000), rangeStart, rangeEnd, 1));
}

TEST(PaytableExact, MatchesEveryOutcomePathOfShortRuns) {
    const Case cases[] = {
        // 6 rounds from $5 at $1.
        {"coin", "coin", ShortOnBonus(3, 2, 3, 1, 2, 6)},
        {"coin_gap_zero", "coin", WithGap(ShortOnBonus(3, 2, 3, 1, 0, 100), 0)},
        {"fractions", "fractions", ShortOnBonus(4, 2, 3, 1, 4, 7)},
        {"fractions_sticky", "fractions", Sticky(ShortOnBonus(3, 3, 2, 1, 3, 8))},
        {"fractions_cap", "fractions", ShortOnBonus(4, 2, 3, 1, 0, 5), {.maxCashout = 6}},
        {"fractions_sticky_cap_below_deposit", "fractions", Sticky(ShortOnBonus(5, 3, 2, 1, 0, 9)), {.maxCashout = 4}},
        // The jackpot plays 2 draws of 2^30, not the table's 2.5: its $999 shows in every dollar figure.
        {"halfways", "halfways", WithGap(ShortOnBonus(4, 3, 2, 1, 0, 8), 3)},
        {"three", "three", ShortOnBonus(2, 2, 2, 1, 1, 4)},
        // Switch up: from $6 at $1 for 6 rounds, to $2 at $8 or more.
        {"switch_up", "three", WithSwitch(ShortOnBonus(3, 3, 2, 1, 5, 12), 2, 8)},
        {"switch_up_fractions", "fractions", WithSwitch(ShortOnBonus(3, 3, 2, 1, 5, 12), 2, 7)},
        // Switch down: from $8 at $2, to $5 at $5 or less; a round end on $4 is not covered.
        {"switch_down_uncovered", "fractions", WithSwitch(ShortOnBonus(4, 4, 3, 2, 4, 6), 5, 5)},
        // Switch down on the start, to a smaller bet: the rounds grow.
        {"switch_down_at_start", "coin", WithSwitch(ShortOnBonus(2, 2, 5, 2, 0, 10), 1, 4)},
        // A lost round from $4 at $3 leaves $1: below the bet, but at or below $2 and covering the new bet
        // of $1, so the player switches and plays 9 more rounds at $1 instead of ending lost.
        {"switch_down_below_old_bet", "three", WithSwitch(ShortOnBonus(2, 2, 6, 3, 0, 20), 1, 2)},
        // The same in the only round: the player ends on $1 at a bet of $1, and keeps it.
        {"switch_down_below_old_bet_last_round", "three", WithSwitch(ShortOnBonus(1, 3, 1, 3, 0, 20), 1, 2)},
        {"switch_sticky_cap", "fractions", Sticky(WithSwitch(ShortOnBonus(3, 3, 2, 1, 2, 9), 2, 7)), {.maxCashout = 5}},
        // A part contribution doubles the rounds.
        {"contribution", "three", ShortOnBonus(2, 2, 1, 1, 0, 3), {.contributionPercent = 50}},
        // No rounds: a start below the bet, and a WR of 0.
        {"start_below_bet", "coin", ShortOnBonus(1, 1, 3, 3, 0, 2)},
        {"wr_zero", "fractions", ShortOnBonus(4, 2, 0, 1, 6, 6)},
        // Bets of $1000: cents past the dollars of the range and the gap.
        {"large_bet", "coin", WithGap(ShortOnBonus(3000, 2000, 4, 1000, 4000, 8000), 700)},
        // A start of $8e9, past 32 bits of dollars: nothing wraps.
        {"start_past_32_bits", "coin",
         WithGap(ShortOnBonus(4'000'000'000u, 4'000'000'000u, 1, 500'000'000u, 0, 4'294'967'295u), 4'294'967'295u)},
    };
    for (const Case& c : cases) CheckAgainstPaths(c, {kHalfways});
}

TEST(PaytableExact, WithoutPlayersGivesWhatTheRunGives) {
    for (const std::int32_t count : {0, -1, -7}) {
        SCOPED_TRACE(count);
        SimParams p = ShortOnBonus(10, 10, 2, 1, 0, 100);
        p.simulationCount = count;
        const RunInputs inputs{p, {}, GameNamed("fractions")};
        if (!Playable(inputs)) continue;
        const ExactResults e = ComputeExact(inputs);
        SimResults run;
        sim::PrepareRun(inputs, run);
        engine::RunSimulations({.inputs = inputs, .seed = 1}, run);
        EXPECT_TRUE(test::SameBits(e.averageWin, run.averageWin)) << e.averageWin;
        EXPECT_TRUE(test::SameBits(e.lostPercent, run.lostPercent)) << e.lostPercent;
        EXPECT_TRUE(test::SameBits(e.inRangePercent, run.inRangePercent)) << e.inRangePercent;
        EXPECT_TRUE(test::SameBits(e.newBetPercent, run.newBetPercent)) << e.newBetPercent;
        EXPECT_TRUE(test::SameBits(e.histogramPercent[0], run.histogram[0] / static_cast<double>(count) * 100.0));
        EXPECT_TRUE(std::isnan(e.standardErrors.averageWin));
    }
}

// ---- The hitting-time theorem ----

// P(bust by `rounds`) for a $1 bet from `start` dollars, when every loss is the whole stake and every
// other outcome returns whole dollars: the walk steps down by at most 1, so the first visit to -start
// comes at round n with chance (start / n) P(S_n = -start), S_n the free walk's sum after n rounds.
double BustByHittingTime(const Game& game, std::int64_t start, std::int64_t rounds) {
    const std::vector<double> played = PlayedChances(game);
    // Sums from -rounds up to the highest from which -start can still be reached: -start + rounds.
    const std::int64_t low = -rounds;
    const std::int64_t high = rounds - start;
    std::vector<double> sums(static_cast<std::size_t>(high - low + 1), 0.0);
    sums[static_cast<std::size_t>(-low)] = 1.0;
    double bust = 0.0;
    for (std::int64_t n = 1; n <= rounds; ++n) {
        std::vector<double> next(sums.size(), 0.0);
        for (std::int64_t s = low; s <= high; ++s) {
            const double here = sums[static_cast<std::size_t>(s - low)];
            if (here == 0.0) continue;
            for (std::size_t k = 0; k < played.size(); ++k) {
                const std::int64_t to = s + game.outcomes[k].returnsCents / 100 - 1;
                if (to > high) continue;  // too far up to come back in time
                next[static_cast<std::size_t>(to - low)] += here * played[k];
            }
        }
        sums = std::move(next);
        if (n >= start) {
            bust += static_cast<double>(start) / static_cast<double>(n) * sums[static_cast<std::size_t>(-start - low)];
        }
    }
    return bust;
}

TEST(PaytableExact, BustChanceFollowsTheHittingTimeTheorem) {
    struct TheoremCase {
        const char* name;
        const char* game;
        std::uint32_t start;
        std::uint32_t wagerMultiple;  // on the deposit: start x WR rounds
    };
    const TheoremCase cases[] = {
        {"straight_up_400_rounds", "roulette-eu-straight", 10, 40},
        {"straight_up_us_from_1", "roulette-us-straight", 1, 300},
        {"dozen_200_rounds", "roulette-eu-dozen", 8, 25},
        {"three_300_rounds", "three", 5, 60},
    };
    for (const TheoremCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = ShortOnBonus(c.start, 0, c.wagerMultiple, 1, 0, 0);
        p.wagerOnDeposit = 1;
        const RunInputs inputs{p, {}, GameNamed(c.game)};
        for (const sim::Outcome& outcome : inputs.game.outcomes) ASSERT_EQ(outcome.returnsCents % 100, 0);
        if (!Playable(inputs)) continue;
        const ExactResults e = ComputeExact(inputs);
        ASSERT_EQ(e.rounds, static_cast<std::int32_t>(c.start * c.wagerMultiple));
        EXPECT_NEAR(e.lostPercent, 100.0 * BustByHittingTime(inputs.game, c.start, e.rounds), 1e-10);
    }
}

// ---- Wald's identity ----

TEST(PaytableExact, MeanFinalBalanceFollowsWaldsIdentity) {
    // Every round takes (1 - return) x its bet from the balance on average, however the player stops
    // or switches: E[final] = start - (1 - return) x E[wagered]. The sticky bonus and the cap come after.
    const auto offer = [](std::uint32_t wagerMultiple, std::uint32_t bet) {
        SimParams p = ShortOnBonus(100, 100, wagerMultiple, bet, 0, 100);
        p.wagerOnDeposit = 1;
        p.histogramGap = 25;
        return p;
    };
    const Case cases[] = {
        {"video_poker", "jacks-or-better-9-6", offer(5, 1)},
        {"slot_switch_down", "slot-example-jackpot", WithSwitch(offer(3, 2), 1, 150)},
        {"roulette_switch_up_sticky_cap",
         "roulette-us-red",
         Sticky(WithSwitch(offer(4, 2), 5, 260)),
         {.contributionPercent = 50, .maxCashout = 150}},
        {"bonus_poker_switch_up", "bonus-poker-8-5", WithSwitch(offer(2, 1), 3, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
        if (!Playable(inputs)) continue;
        const ExactResults e = ComputeExact(inputs);
        const double edge = 1.0 - PlayedReturn(inputs.game);
        const double start = static_cast<double>(c.params.deposit) + c.params.bonus;
        EXPECT_GT(e.averageWagered, 100.0);
        ExpectClose(e.averageFinalBalance, start - edge * e.averageWagered, "averageFinalBalance", 1e-9);
        ExpectClose(e.wageringCost, edge * e.averageWagered, "wageringCost", 1e-9);
    }
}

// ---- Seeded runs ----

TEST(PaytableExact, SeededRunsAgreeWithinFourStandardErrors) {
    const auto offer = [](std::uint32_t wagerMultiple, std::uint32_t bet) {
        SimParams p = ShortOnBonus(100, 50, wagerMultiple, bet, 100, 250);
        p.wagerOnDeposit = 1;
        p.histogramGap = 25;
        p.simulationCount = 20000;
        return p;
    };
    struct SeededCase {
        const char* name;
        const char* game;
        SimParams params;
        OfferTerms terms;
        std::uint32_t seed;
    };
    const SeededCase cases[] = {
        {"video_poker_switch_down", "jacks-or-better-9-6", WithSwitch(offer(2, 2), 1, 120), {}, 20261216},
        {"slot_sticky_cap", "slot-example-steady", Sticky(offer(2, 1)), {.maxCashout = 120}, 77},
        {"dozen_switch_up", "roulette-eu-dozen", WithSwitch(offer(2, 1), 3, 200), {}, 4242},
    };
    for (const SeededCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
        if (!Playable(inputs)) continue;
        const ExactResults e = ComputeExact(inputs);
        SimResults r;
        sim::PrepareRun(inputs, r);
        const engine::RunStats stats = engine::RunSimulations({.inputs = inputs, .seed = c.seed}, r);
        const double n = c.params.simulationCount;
        const auto within = [](double run, double exact, double error, const char* what) {
            EXPECT_LE(std::abs(run - exact), 4.0 * error) << what << ": run " << run << ", exact " << exact;
        };
        EXPECT_EQ(r.rounds, e.rounds);
        within(r.averageWin, e.averageWin, e.standardErrors.averageWin, "averageWin");
        within(r.lostPercent, e.lostPercent, e.standardErrors.lostPercent, "lostPercent");
        within(r.inRangePercent, e.inRangePercent, e.standardErrors.inRangePercent, "inRangePercent");
        within(r.newBetPercent, e.newBetPercent, e.standardErrors.newBetPercent, "newBetPercent");
        within(static_cast<double>(stats.profitCount) / n * 100.0, e.profitPercent, e.offerStandardErrors.profitPercent,
               "profitPercent");
        within(static_cast<double>(stats.cappedCount) / n * 100.0, e.cappedPercent, e.offerStandardErrors.cappedPercent,
               "cappedPercent");
        EXPECT_GT(e.standardErrors.averageWin, 0.0);
        EXPECT_GT(e.standardErrors.lostPercent, 0.0);
    }
}

// A wide game's round takes long: a stop asked for in the middle of one takes effect within it,
// and the budget a caller sets holds for its walks as they grow.
TEST(PaytableExact, StopsAndKeepsToItsBudgetWithinAWideRound) {
    const Game wide{"wide", {{0, 1000.0 / 1001.0, {}}, {100'000'000, 1.0 / 1001.0, {}}}};
    const RunInputs inputs{test::Offer(100, 100, 30, 1, 100), {}, wide};
    ASSERT_FALSE(CheckExact(inputs));

    std::stop_source stop;
    ExactProgress progress;
    progress.stop = stop.get_token();
    std::atomic<bool> started = false;
    progress.report = [&started](std::int64_t, std::int64_t) { started = true; };
    // The answer's own processor time from the stop to its end: a busy machine slows the clock on
    // the wall, not the work left.
    const auto seconds = [](clockid_t clock) {
        timespec t{};
        ::clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    bool cancelled = false;
    double ended = 0.0;
    std::thread worker([&] {
        try {
            ComputeExact(inputs, &progress);
        } catch (const ExactCancelled&) {
            cancelled = true;
        }
        ended = seconds(CLOCK_THREAD_CPUTIME_ID);
    });
    clockid_t workerClock{};
    ASSERT_EQ(::pthread_getcpuclockid(worker.native_handle(), &workerClock), 0);
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double asked = seconds(workerClock);
    stop.request_stop();
    worker.join();
    EXPECT_TRUE(cancelled);
    // A stop takes effect within a second of work, however wide the round, sanitized or not.
    EXPECT_LT(ended - asked, 1.0);

    ExactProgress tight;
    tight.memory = std::uint64_t{64} << 20;
    EXPECT_THROW(ComputeExact(inputs, &tight), ExactTooLarge);
}

}  // namespace
}  // namespace dravolin::exact
