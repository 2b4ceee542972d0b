// The exact figures of parachute bonuses and cashback, checked four ways: against every outcome path
// of short runs played out afresh from the rules, against the all-in parachute as a mix of a
// withdrawal and a plain bonus run, against seeded runs, and against cents counted by hand.

#include "GameModels.h"
#include "PathModel.h"
#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "exact/ExactModel.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/RunRules.h"
#include "sim/TermsCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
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
using test::Cashback;
using test::GameNamed;
using test::kAlwaysLose;
using test::kAlwaysWin;
using test::OnBonusOnly;
using test::OnDepositOnly;
using test::Parachute;
using test::Players;
using test::Requirement;
using test::Sticky;
using test::WithGap;
using test::WithSwitch;

constexpr int kBuckets = sim::kHistogramBuckets;

// deposit, bonus, WR, bet and the range; WR on both, gap 1, no switch, 1000 players.
SimParams Short(std::uint32_t deposit, std::uint32_t bonus, std::uint32_t wagerMultiple, std::uint32_t bet,
                std::uint32_t rangeStart, std::uint32_t rangeEnd, double houseEdge = 2.7) {
    return test::WithRange(test::Offer(deposit, bonus, wagerMultiple, bet, 1000, houseEdge), rangeStart, rangeEnd, 1);
}

// The even game's chance to win a round: its winning draws of 32768.
double EvenWin(double houseEdge) { return test::EvenWinDraws(houseEdge) / 32768.0; }

TEST(BonusModeExact, ParachuteMatchesEveryPathOfTheEvenGame) {
    const Case cases[] = {
        // All in at $5 with the cash-out at $10: won, withdrawn; lost, the bonus of $5 for (10 - 5) / 1 rounds.
        {"all_in", "even", Short(5, 5, 1, 1, 3, 9), Parachute(5, 10)},
        // R = 5 at a cash bet of $1: withdrawn at $4, released after five rounds, or the bonus from below $1.
        {"three_ends", "even", Short(2, 3, 1, 1, 2, 6, 0.0), Parachute(1, 4)},
        {"three_ends_bonus_only", "even", OnBonusOnly(Short(4, 3, 2, 1, 0, 10)), Parachute(1, 6)},
        // $2 does not cover the cash bet of $3: twelve bonus rounds at once.
        {"cash_bet_not_covered", "even", OnBonusOnly(Short(2, 4, 3, 1, 0, 8)), Parachute(3, 5)},
        {"cash_bet_default", "even", Short(3, 2, 1, 1, 0, 8), Parachute(0, 5)},
        // The switch to $2 on landing on $6 in the bonus phase.
        {"switch_in_bonus", "even", WithSwitch(Short(3, 4, 2, 1, 4, 9), 2, 6), Parachute(3, 0)},
        {"switch_down_in_bonus", "even", WithSwitch(Short(4, 6, 1, 2, 0, 12, -5.0), 1, 6), Parachute(2, 7)},
        // 8 x 100 / 80 = 10 dollars; the cap of $6 cuts the released and the bonus phase, not the withdrawn $7.
        {"cap_contribution", "even", Short(4, 4, 1, 1, 0, 10),
         Parachute(2, 7, {.contributionPercent = 80, .maxCashout = 6})},
        {"no_requirement", "even", Short(4, 4, 0, 1, 0, 10), Parachute(2, 7, {.maxCashout = 6})},
        {"cashback", "even", Short(5, 5, 1, 1, 3, 9), Parachute(5, 10, Cashback(30, 0))},
        {"cashback_limited", "even", Short(2, 3, 1, 1, 2, 6, 0.0), Parachute(1, 4, Cashback(40, 1))},
    };
    for (const Case& c : cases) CheckAgainstPaths(c);
}

TEST(BonusModeExact, ParachuteMatchesEveryPathOfPaytableGames) {
    const Case cases[] = {
        // All in at $4: a win of 2.5 times reaches the cash-out of $8; a loss gives the bonus of $4 for 4 rounds.
        {"coin_all_in", "coin", Short(4, 4, 1, 1, 0, 10), Parachute(4, 8)},
        {"fractions_three_ends", "fractions", OnBonusOnly(Short(3, 2, 2, 1, 2, 5)), Parachute(1, 4)},
        {"fractions_not_covered", "fractions", OnBonusOnly(Short(1, 3, 2, 1, 0, 5)), Parachute(2, 5)},
        // The switch balance $6 lies above deposit + bonus, so above every bonus-phase start too.
        {"three_switch_up", "three", WithSwitch(OnBonusOnly(Short(2, 3, 2, 1, 3, 9)), 2, 6), Parachute(1, 0)},
        // 6 x 100 / 75 = 8 dollars; the cap of $5 cuts the released and the bonus phase.
        {"coin_cap_contribution", "coin", WithGap(Short(3, 3, 1, 1, 0, 10), 2),
         Parachute(2, 5, {.contributionPercent = 75, .maxCashout = 5})},
        {"coin_cashback", "coin", Short(4, 4, 1, 1, 0, 10), Parachute(4, 8, Cashback(40, 0))},
        {"fractions_cashback", "fractions", OnBonusOnly(Short(3, 2, 2, 1, 2, 5)), Parachute(1, 4, Cashback(33, 1))},
        // Released after three cash rounds of $1 with the $1 bonus: whatever is left is kept whole, though below
        // $5 it would not cover the bonus phase's bet.
        {"coin_released_below_the_bet", "coin", OnDepositOnly(Short(3, 1, 1, 5, 0, 10)), Parachute(1, 0)},
    };
    for (const Case& c : cases) CheckAgainstPaths(c);
}

TEST(BonusModeExact, CashbackMatchesEveryPath) {
    const Case cases[] = {
        {"even", "even", Short(5, 3, 1, 1, 2, 9), Cashback(25, 0)},
        {"even_limited", "even", Short(5, 3, 1, 1, 2, 9), Cashback(25, 1)},
        {"even_no_bonus", "even", OnDepositOnly(Short(6, 0, 2, 1, 0, 12)), Cashback(15, 0)},
        {"even_sticky", "even", Sticky(Short(3, 4, 2, 1, 0, 12)), Cashback(50, 0)},
        {"even_cap_below_deposit", "even", Short(5, 3, 1, 1, 0, 12), Cashback(30, 0, {.maxCashout = 4})},
        {"even_switch", "even", WithSwitch(Short(3, 3, 2, 1, 0, 12), 2, 8), Cashback(100, 2)},
        // 0.33 of a shortfall in cents, rounded down.
        {"fractions", "fractions", OnBonusOnly(Short(4, 2, 3, 1, 3, 8)), Cashback(33, 0)},
        {"fractions_limited", "fractions", OnBonusOnly(Short(4, 2, 3, 1, 3, 8)), Cashback(33, 1)},
        {"coin_no_bonus_cap", "coin", OnDepositOnly(Short(6, 0, 2, 1, 0, 12)), Cashback(70, 0, {.maxCashout = 7})},
        {"three_sticky_switch", "three", Sticky(WithSwitch(Short(2, 2, 2, 1, 0, 9), 2, 6)), Cashback(20, 0)},
    };
    for (const Case& c : cases) CheckAgainstPaths(c);
}

// ---- The all-in parachute ----

// A plain run of the bonus alone, deposit 0, from the same fields and cap, whose prepared rounds are
// `rounds`: a WR on the bonus and a contribution found for it.
std::optional<RunInputs> PlainRunOf(SimParams p, std::uint32_t maxCashout, std::int32_t rounds) {
    p.deposit = 0;
    p.wagerOnDeposit = 0;
    p.wagerOnBonus = 1;
    for (std::uint32_t contribution = 100; contribution >= 1; --contribution) {
        for (std::uint32_t wagerMultiple = 1; wagerMultiple <= 1000; ++wagerMultiple) {
            p.wagerMultiple = wagerMultiple;
            const RunInputs inputs{p, {.contributionPercent = contribution, .maxCashout = maxCashout}, sim::EvenGame()};
            if (sim::CheckTerms(inputs)) continue;
            SimResults prepared;
            sim::PrepareRun(inputs, prepared);
            if (prepared.rounds == rounds) return inputs;
            if (prepared.rounds > rounds) break;
        }
    }
    return std::nullopt;
}

// All in at the deposit D with the cash-out at 2D: won (chance p), the player withdraws 2D; lost, the
// bonus alone is played for (R - D) / bet rounds, as a plain run of deposit 0 plays it.
TEST(BonusModeExact, AllInParachuteIsAWithdrawalOrAPlainBonusRun) {
    struct IdentityCase {
        const char* name;
        SimParams params;
        OfferTerms terms;
    };
    const IdentityCase cases[] = {
        // R = 60: 50 rounds at $1.
        {"fifty_rounds", WithGap(Short(10, 20, 2, 1, 15, 25, 0.5), 5), {}},
        // R = 400 on the bonus: 349 rounds at $1, the switch to $4 on $130 and a cap of $180.
        {"switch_and_cap",
         WithSwitch(WithGap(OnBonusOnly(Short(51, 100, 4, 1, 90, 110, 0.5)), 10), 4, 130),
         {.maxCashout = 180}},
        // R = 50 x 100 / 30 = 166: (166 - 20) / 3 = 48 rounds.
        {"part_contribution", WithGap(Short(20, 30, 1, 3, 0, 40), 4), {.contributionPercent = 30}},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SimParams& p = c.params;
        const OfferTerms terms = Parachute(p.deposit, 2 * p.deposit, c.terms);
        const RunInputs inputs{p, terms, sim::EvenGame()};
        if (!Playable(inputs)) continue;
        const std::uint64_t requirement = Requirement(inputs);
        ASSERT_GT(requirement, p.deposit);
        const auto target = static_cast<std::int32_t>((requirement - p.deposit) / p.bet);
        // Past 50 rounds a single player is the run's second half and plays one round more.
        const bool raised = target > 50;
        ASSERT_NE(target, 51);
        const std::optional<RunInputs> plain =
            PlainRunOf(Players(p, raised ? 1 : p.simulationCount), c.terms.maxCashout, raised ? target - 1 : target);
        ASSERT_TRUE(plain.has_value());
        const RunInputs& plainInputs = *plain;
        if (!Playable(plainInputs)) continue;
        const ExactResults bonus = ComputeExact(plainInputs);
        const ExactResults all = ComputeExact(inputs);

        const double win = EvenWin(p.houseEdge);
        const double lose = 1.0 - win;
        const double d = p.deposit;
        const auto twice = static_cast<std::int32_t>(2 * p.deposit);
        const bool twiceInRange =
            static_cast<std::int32_t>(p.rangeStart) <= twice && twice <= static_cast<std::int32_t>(p.rangeEnd);
        ExpectClose(all.averageWin, win * d + lose * (bonus.averageWin - d), "averageWin");
        ExpectClose(all.lostPercent, lose * bonus.lostPercent, "lostPercent");
        ExpectClose(all.inRangePercent, win * (twiceInRange ? 100.0 : 0.0) + lose * bonus.inRangePercent, "inRange");
        ExpectClose(all.newBetPercent, lose * bonus.newBetPercent, "newBetPercent");
        ExpectClose(all.cappedPercent, lose * bonus.cappedPercent, "cappedPercent");
        ExpectClose(all.averageWagered, win * d + lose * (d + bonus.averageWagered), "averageWagered");
        ExpectClose(all.averageFinalBalance, win * 2.0 * d + lose * bonus.averageFinalBalance, "averageFinalBalance");
        ExpectClose(all.withdrawnPercent, win * 100.0, "withdrawnPercent");
        ExpectClose(all.bonusPlayedPercent, lose * 100.0, "bonusPlayedPercent");
        const int twiceBucket = twice > static_cast<std::int32_t>(kBuckets * p.histogramGap)
                                    ? kBuckets - 1
                                    : static_cast<int>((twice - 1) / p.histogramGap);
        for (int k = 0; k < kBuckets; ++k) {
            SCOPED_TRACE("bucket " + std::to_string(k));
            ExpectClose(all.histogramPercent[k],
                        (k == twiceBucket ? win * 100.0 : 0.0) + lose * bonus.histogramPercent[k], "histogramPercent");
        }
        EXPECT_GT(bonus.lostPercent, 0.0);  // the bonus phase is no sure thing
    }
}

// ---- Seeded runs ----

TEST(BonusModeExact, SeededRunsAgreeWithinFourStandardErrors) {
    struct SeededCase {
        const char* name;
        const char* game;
        SimParams params;
        OfferTerms terms;
        std::uint32_t seed;
    };
    const auto offer = [](std::uint32_t deposit, std::uint32_t bonus, std::uint32_t wagerMultiple, std::uint32_t bet) {
        SimParams p = Short(deposit, bonus, wagerMultiple, bet, 100, 250, 0.5);
        p.histogramGap = 25;
        p.simulationCount = 20000;
        return p;
    };
    const SeededCase cases[] = {
        {"even_parachute", "even", offer(100, 100, 10, 5), Parachute(20, 200, {.maxCashout = 250}), 20261216},
        {"even_parachute_switch", "even", WithSwitch(OnBonusOnly(offer(50, 100, 5, 1)), 2, 130), Parachute(5, 80), 7},
        {"video_poker_parachute", "jacks-or-better-9-6", OnBonusOnly(offer(100, 50, 5, 1)), Parachute(5, 150), 99},
        {"dozen_parachute_cashback", "roulette-eu-dozen", offer(50, 50, 4, 2), Parachute(10, 90, Cashback(25, 10)),
         4242},
        {"even_cashback", "even", offer(100, 100, 30, 1), Cashback(20, 15), 31337},
        {"slot_cashback", "slot-example-steady", OnDepositOnly(offer(100, 0, 3, 1)), Cashback(30, 0), 5},
    };
    for (const SeededCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
        if (!Playable(inputs)) continue;
        const ExactResults e = ComputeExact(inputs);
        SimResults r;
        sim::PrepareRun(inputs, r);
        const engine::RunStats stats = engine::RunSimulations({.inputs = inputs, .seed = c.seed}, r);
        const sim::OfferFigures f = engine::RunOfferFigures(c.params, stats);
        const auto within = [](double run, double exact, double error, const char* what) {
            EXPECT_LE(std::abs(run - exact), 4.0 * error) << what << ": run " << run << ", exact " << exact;
        };
        EXPECT_EQ(r.rounds, e.rounds);
        within(r.averageWin, e.averageWin, e.standardErrors.averageWin, "averageWin");
        within(r.lostPercent, e.lostPercent, e.standardErrors.lostPercent, "lostPercent");
        within(r.inRangePercent, e.inRangePercent, e.standardErrors.inRangePercent, "inRangePercent");
        within(r.newBetPercent, e.newBetPercent, e.standardErrors.newBetPercent, "newBetPercent");
        within(f.profitPercent, e.profitPercent, e.offerStandardErrors.profitPercent, "profitPercent");
        within(f.cappedPercent, e.cappedPercent, e.offerStandardErrors.cappedPercent, "cappedPercent");
        within(f.withdrawnPercent, e.withdrawnPercent, e.offerStandardErrors.withdrawnPercent, "withdrawnPercent");
        within(f.bonusPlayedPercent, e.bonusPlayedPercent, e.offerStandardErrors.bonusPlayedPercent,
               "bonusPlayedPercent");
        // Cashback lies between 0 and its most, so its spread is at most half that range.
        const double most =
            c.terms.cashbackMax != 0 ? c.terms.cashbackMax : c.params.deposit * c.terms.cashbackPercent / 100.0;
        within(f.averageCashback, e.averageCashback, most / 2.0 / std::sqrt(c.params.simulationCount),
               "averageCashback");
        EXPECT_GT(e.standardErrors.averageWin, 0.0);
        if (sim::HasCashPhase(c.terms)) {
            EXPECT_GT(e.offerStandardErrors.withdrawnPercent, 0.0);
            EXPECT_GT(e.offerStandardErrors.bonusPlayedPercent, 0.0);
        }
        if (c.terms.cashbackPercent != 0) {
            EXPECT_GT(e.averageCashback, 0.0);
        }
    }
}

// ---- Cents counted by hand ----

// Every round lost or every round won, so each player's end is known: the run and the exact answer
// both pay back the cents below.
TEST(BonusModeExact, CashbackPaysTheCentsCountedByHand) {
    struct HandCase {
        const char* name;
        const char* game;
        SimParams params;
        OfferTerms terms;
        double cashbackCents;  // per player
        double averageWin;
        double withdrawnPercent;
        double bonusPlayedPercent;
    };
    const HandCase cases[] = {
        // $100 at $30 for 3 rounds, all lost: $10 kept; 25 % of $90 is $22.50.
        {"even_lost", "even", OnDepositOnly(Short(100, 0, 1, 30, 0, 10, kAlwaysLose)), Cashback(25, 0), 2250,
         10 + 22.5 - 100, 0, 0},
        {"even_lost_limited", "even", OnDepositOnly(Short(100, 0, 1, 30, 0, 10, kAlwaysLose)), Cashback(25, 20), 2000,
         10 + 20 - 100, 0, 0},
        // All won: nothing to pay back.
        {"even_won", "even", OnDepositOnly(Short(100, 0, 1, 30, 0, 10, kAlwaysWin)), Cashback(25, 0), 0, 90, 0, 0},
        // 55 rounds from $75, the second half of four players 56: $20 and $19 kept, $3.50 and $3.60 back.
        {"even_halfway", "even", Players(OnDepositOnly(Short(55, 20, 1, 1, 0, 10, kAlwaysLose)), 4), Cashback(10, 0),
         355, (20 + 3.5 + 19 + 3.6) / 2 - 55, 0, 0},
        // From $60, 40 / 13 = 3 rounds of $13 leave $21; the sticky bonus of $20 off, $1 kept of $40.
        {"even_sticky", "even", OnDepositOnly(Sticky(Short(40, 20, 1, 13, 0, 10, kAlwaysLose))), Cashback(50, 0), 1950,
         1 + 19.5 - 40, 0, 0},
        // All in at $10, won: $20 withdrawn.
        {"parachute_withdrawn", "even", Short(10, 10, 2, 1, 0, 10, kAlwaysWin), Parachute(10, 20, Cashback(50, 0)), 0,
         10, 100, 0},
        // $10 at $5 lost twice; $10 wagered of 40, so the bonus of $10 for 30 rounds, all lost: 50 % of $10, at most
        // $3.
        {"parachute_lost", "even", Short(10, 10, 2, 1, 0, 10, kAlwaysLose), Parachute(5, 20, Cashback(50, 3)), 300,
         3 - 10, 0, 100},
        // Half back at $3: $10 falls to $5.50 in 3 rounds; 33 % of 450 cents is 148.5, paid 148.
        {"half_back", "half_back", OnDepositOnly(Short(10, 0, 1, 3, 0, 10)), Cashback(33, 0), 148, 5.5 + 1.48 - 10, 0,
         0},
        // 7 % of 450 cents is 31.5, paid 31.
        {"half_back_seven", "half_back", OnDepositOnly(Short(10, 0, 1, 3, 0, 10)), Cashback(7, 0), 31, 5.5 + 0.31 - 10,
         0, 0},
        // The bonus of $1 released after ten $1 cash rounds at half back: $5 + $1 kept, 20 % of $4 back.
        {"half_back_parachute", "half_back", OnDepositOnly(Short(10, 1, 1, 1, 0, 10)), Parachute(1, 0, Cashback(20, 0)),
         80, 6 + 0.8 - 10, 0, 0},
        // The same at a bet of $7: the released $6 is still kept, though it would not cover the bet.
        {"half_back_parachute_bet_seven", "half_back", OnDepositOnly(Short(10, 1, 1, 7, 0, 10)),
         Parachute(1, 0, Cashback(20, 0)), 80, 6 + 0.8 - 10, 0, 0},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
        if (!Playable(inputs)) continue;
        const double n = c.params.simulationCount;
        SimResults r;
        sim::PrepareRun(inputs, r);
        const engine::RunStats stats = engine::RunSimulations({.inputs = inputs, .seed = 1}, r);
        const sim::OfferFigures f = engine::RunOfferFigures(c.params, stats);
        EXPECT_EQ(static_cast<double>(stats.cashbackSum), c.cashbackCents * n);
        EXPECT_DOUBLE_EQ(f.averageCashback, c.cashbackCents / 100.0);
        EXPECT_DOUBLE_EQ(r.averageWin, c.averageWin);
        EXPECT_DOUBLE_EQ(f.withdrawnPercent, c.withdrawnPercent);
        EXPECT_DOUBLE_EQ(f.bonusPlayedPercent, c.bonusPlayedPercent);
        const ExactResults e = ComputeExact(inputs);
        ExpectClose(e.averageCashback, c.cashbackCents / 100.0, "exact averageCashback");
        ExpectClose(e.averageWin, c.averageWin, "exact averageWin");
        ExpectClose(e.withdrawnPercent, c.withdrawnPercent, "exact withdrawnPercent");
        ExpectClose(e.bonusPlayedPercent, c.bonusPlayedPercent, "exact bonusPlayedPercent");
    }
}

}  // namespace
}  // namespace dravolin::exact
