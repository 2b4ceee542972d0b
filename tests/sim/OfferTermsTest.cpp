/*
 * Checks how offer terms change a run. The contribution percent scales the rounds, CheckTerms
 * refuses what the offer forbids, and RunOfferFigures computes the cap, profit and wagering
 * figures after a run. Each run is prepared with PrepareRun before RunSimulations fills it, and
 * RunOfferFigures then reads the stats that the run returns.
 */
#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "sim/OfferTerms.h"
#include "sim/RunRules.h"
#include "sim/TermsCheck.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace dravolin::sim {
namespace {

using namespace dravolin::engine;

// The rounds are the wagered dollars times 100 over the bet times the percent, truncated. At bet 3
// and 7 % that is 600,000 / 21 = 28,571.4, so 28,571.
TEST(OfferTerms, ContributionMultipliesTheRounds) {
    struct Case {
        const char* name;
        std::uint32_t bet, wagerMultiple, contribution;
        std::int32_t rounds;
    };
    // The defaults wager 30 x (100 + 100) = 6,000 dollars.
    const Case cases[] = {
        {"in_full", 1, 30, 100, 6000},
        {"a_fifth", 1, 30, 20, 30000},
        {"truncates", 3, 30, 7, 28571},    // 600,000 / 21
        {"one_percent", 7, 30, 1, 85714},  // 600,000 / 7
        {"bet_zero", 0, 30, 20, 0},
        // In full the quotient wraps into the signed field, as without terms.
        {"in_full_wraps", 1, 15'000'000, 100, static_cast<std::int32_t>(3'000'000'000u)},
        // 6,000,000 x 100 would overflow 32 bits, but the quotient fits.
        {"wide_product", 1, 30'000, 50, 12'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = test::DefaultParams();
        p.bet = c.bet;
        p.wagerMultiple = c.wagerMultiple;
        const OfferTerms terms{.contributionPercent = c.contribution};
        // Each case must pass CheckTerms first, so no prepared rounds come from inputs it would
        // refuse.
        ASSERT_EQ(CheckTerms({p, terms}), std::nullopt);
        SimResults r;
        PrepareRun({p, terms}, r);
        EXPECT_EQ(r.rounds, c.rounds);
        // The rounds are all the contribution changes.
        SimResults plain;
        // A run prepared without terms, with only its rounds overwritten, must equal the run with
        // terms in every field.
        PrepareRun(p, plain);
        plain.rounds = c.rounds;
        EXPECT_EQ(r, plain);
    }
}

// The max bet applies to the starting bet, and to the new bet only when a switch can happen. At 30
// %, 800,000,000 dollars times 100 over 30 is 2,666,666,666, past the int32 maximum; at 40 % it is
// 2,000,000,000 and fits.
TEST(OfferTerms, RefusesWhatTheOfferForbids) {
    SimParams p = test::DefaultParams();
    p.bet = 6;
    SimParams switching = test::DefaultParams();
    switching.newBet = 10;
    switching.newBetBalance = 300;
    SimParams switchOff = switching;
    switchOff.newBetBalance = -1;
    SimParams neverSwitches = switching;  // a balance of 8 cannot cover a bet of 10
    neverSwitches.newBetBalance = 8;
    SimParams manyRounds = test::DefaultParams();
    manyRounds.wagerMultiple = 4'000'000;  // 800,000,000 dollars
    struct Case {
        const char* name;
        SimParams params;
        OfferTerms terms;
        std::optional<Refusal> refusal;
    };
    const std::string maxBet = "The offer's max bet is 5.";
    const Case cases[] = {
        {"no_contribution",
         test::DefaultParams(),
         {.contributionPercent = 0},
         Refusal{Input::kContribution, "Please enter a whole percent from 1 to 100."}},
        {"above_full",
         test::DefaultParams(),
         {.contributionPercent = 101},
         Refusal{Input::kContribution, "Please enter a whole percent from 1 to 100."}},
        {"bet_above_max", p, {.maxBet = 5}, Refusal{Input::kBet, maxBet}},
        {"bet_at_max", p, {.maxBet = 6}, std::nullopt},
        {"new_bet_above_max", switching, {.maxBet = 5}, Refusal{Input::kNewBet, maxBet}},
        {"switch_off_is_no_bet", switchOff, {.maxBet = 5}, std::nullopt},
        {"switch_that_never_happens_is_no_bet", neverSwitches, {.maxBet = 5}, std::nullopt},
        {"rounds_beyond_a_count",
         manyRounds,
         {.contributionPercent = 30},
         Refusal{Input::kContribution,
                 "At 30 % the wagering takes 2666666666 rounds, more than the 2147483647 a run "
                 "can count."}},
        {"rounds_that_fit", manyRounds, {.contributionPercent = 40}, std::nullopt},
        // A deadline takes both its terms; the one left at 0 is the one pointed at.
        {"rate_without_hours",
         test::DefaultParams(),
         {.roundsPerHour = 300},
         Refusal{Input::kHours, "Please enter the hours too: a deadline takes both."}},
        {"hours_without_rate",
         test::DefaultParams(),
         {.hours = 2},
         Refusal{Input::kRoundsPerHour, "Please enter the rounds played an hour too: a deadline takes both."}},
        {"deadline", test::DefaultParams(), {.roundsPerHour = 300, .hours = 2}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CheckTerms gives nullopt when the inputs are accepted, else a refusal naming the input
        // to correct.
        EXPECT_EQ(CheckTerms({c.params, c.terms}), c.refusal);
    }
}

// Certain wins from 51 over 51 rounds: two of four players keep 102, two play one more and
// keep 103. Every figure can be counted by hand.
SimParams CertainWins() {
    SimParams p = test::FixedBalanceParams(51, 4);
    p.wagerOnDeposit = 1;
    p.wagerMultiple = 1;
    p.houseEdge = test::kAlwaysWin;
    return p;
}

// With four players, a cap of 102 cuts only the two who reach 103, so half are capped and the
// average kept is 102. A cap of 40 is below the deposit of 51, so no one profits. At 50 %
// contribution the rounds double to 102 or 103, so players keep 153 or 154. With a switch, ten
// rounds at bet 1 take 60 to 70, then 16 or 17 rounds at 3 end at 118 or 121.
TEST(OfferFigures, CountTheCapProfitAndWagering) {
    struct Case {
        const char* name;
        SimParams params;
        OfferTerms terms;
        double averageWin, profit, capped, wagered;
    };
    SimParams sticky = CertainWins();
    sticky.stickyBonus = 1;
    sticky.bonus = 2;  // start 53: 104 and 105, 102 and 103 kept
    sticky.deposit = 51;
    // Bet 1, then 3 from 70 (after round 9): 16 more rounds for the first group, 17 for the second.
    SimParams switched = CertainWins();
    switched.deposit = 60;
    switched.newBet = 3;
    switched.newBetBalance = 70;
    const Case cases[] = {
        {"no_terms", CertainWins(), kNoTerms, 102.5 - 51, 100, 0, 51.5},
        {"cap_cuts_all", CertainWins(), {.maxCashout = 100}, 100.0 - 51, 100, 100, 51.5},
        {"cap_cuts_some", CertainWins(), {.maxCashout = 102}, 102.0 - 51, 100, 50, 51.5},
        {"cap_below_deposit", CertainWins(), {.maxCashout = 40}, 40.0 - 51, 0, 100, 51.5},
        {"cap_at_deposit", CertainWins(), {.maxCashout = 51}, 0.0, 0, 100, 51.5},
        {"sticky_then_cap", sticky, {.maxCashout = 102}, 102.0 - 51, 100, 50, 51.5},
        {"contribution", CertainWins(), {.contributionPercent = 50}, 153.5 - 51, 100, 0, 102.5},
        {"switch", switched, kNoTerms, (2 * 118.0 + 2 * 121.0) / 4 - 60, 100, 0,
         (2 * (10 + 16 * 3.0) + 2 * (10 + 17 * 3.0)) / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimResults r;
        PrepareRun({c.params, c.terms}, r);
        const RunStats stats = RunSimulations({.inputs = {c.params, c.terms}, .seed = 1}, r);
        const OfferFigures f = RunOfferFigures(c.params, stats);
        // averageWin is what players keep after the cap, less the deposit; profit and capped are
        // percentages of players.
        EXPECT_DOUBLE_EQ(r.averageWin, c.averageWin);
        EXPECT_DOUBLE_EQ(f.profitPercent, c.profit);
        EXPECT_DOUBLE_EQ(f.cappedPercent, c.capped);
        EXPECT_DOUBLE_EQ(f.averageWagered, c.wagered);
    }
}

TEST(OfferFigures, CapLeavesTheBalancesAlone) {
    SimParams p = test::DefaultParams(2000);
    const SimResults plain = test::PlayRun(p, 3);
    SimResults capped;
    const OfferTerms terms{.maxCashout = 150};
    PrepareRun({p, terms}, capped);
    RunSimulations({.inputs = {p, terms}, .seed = 3}, capped);
    // The cap changes the average win, and nothing else.
    EXPECT_LT(capped.averageWin, plain.averageWin);
    SimResults expected = plain;
    expected.averageWin = capped.averageWin;
    EXPECT_EQ(capped, expected);
}

// With no players, profitPercent comes out NaN, while a negative count gives a number. The errors
// are NaN in both cases.
TEST(OfferFigures, WithoutPlayersAreWhatTheRunsSharesAre) {
    for (const std::int32_t count : {0, -3}) {
        SCOPED_TRACE(count);
        const SimParams p = test::DefaultParams(count);
        SimResults r;
        PrepareRun(p, r);
        const OfferFigures f = RunOfferFigures(p, RunSimulations(p, r, {}, 1));
        EXPECT_EQ(std::isnan(f.profitPercent), count == 0);
        // Bits are compared so that a NaN in both fields counts as equal, which comparing the
        // doubles would not.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(f.cappedPercent), std::bit_cast<std::uint64_t>(r.lostPercent));
        EXPECT_EQ(std::isnan(RunOfferFigureErrors(p, f).profitPercent), true);
    }
}

}  // namespace
}  // namespace dravolin::sim
