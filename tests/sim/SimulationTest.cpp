#include "TestSupport.h"

#include "engine/Engine.h"
#include "sim/Clock.h"
#include "sim/RunRules.h"
#include "sim/SimRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace dravolin::sim {
namespace {

using namespace dravolin::engine;

using test::DefaultParams;
using test::FixedBalanceParams;
using test::kAlwaysLose;
using test::kAlwaysWin;
using test::PlayRun;

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

TEST(SimRandom, MatchesThePublicDrawsOfSeedOne) {
    SimRandom random;
    random.Seed(1);
    const std::vector<std::int32_t> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (std::int32_t draw : expected) EXPECT_EQ(random.Draw(), draw);
}

TEST(PrepareRun, DerivesRoundsAndWinProbability) {
    struct Case {
        const char* name;
        std::uint32_t deposit, bonus, wagerMultiple, bet;
        int onDeposit, onBonus;
        double houseEdge;
        std::int32_t rounds;
        double winProbability;
    };
    const Case cases[] = {
        {"defaults", 100, 100, 30, 1, 1, 1, 0.5, 6000, 0.4975},
        {"bet_five_truncates", 100, 100, 30, 7, 1, 1, 0.5, 857, 0.4975},
        {"bonus_only", 100, 50, 10, 1, 0, 1, 0.0, 500, 0.5},
        {"deposit_only", 100, 50, 10, 1, 1, 0, 100.0, 1000, 0.0},
        {"check_state_two_is_on", 100, 100, 30, 1, 2, 2, -100.0, 6000, 1.0},
        {"nothing_wagered", 100, 100, 30, 1, 0, 0, 0.5, 0, 0.4975},
        {"bet_zero_gives_no_rounds", 100, 100, 30, 0, 1, 1, 0.5, 0, 0.4975},
        // 3e9 wagered at bet 1 leaves the signed range: the quotient reads negative.
        {"quotient_reads_signed", 1'000'000'000, 0, 3, 1, 1, 0, 0.5, -1294967296, 0.4975},
        // 2^32 wagered wraps to 0.
        {"total_wraps", 65536, 65536, 65536, 1, 1, 1, 0.5, 0, 0.4975},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = DefaultParams();
        p.deposit = c.deposit;
        p.bonus = c.bonus;
        p.wagerMultiple = c.wagerMultiple;
        p.bet = c.bet;
        p.wagerOnDeposit = c.onDeposit;
        p.wagerOnBonus = c.onBonus;
        p.houseEdge = c.houseEdge;
        SimResults r;
        r.averageWin = r.lostPercent = r.inRangePercent = r.newBetPercent = 7.0;
        r.histogram[3] = 9;
        r.reportText = "kept";
        PrepareRun(p, r);
        EXPECT_EQ(r.rounds, c.rounds);
        EXPECT_EQ(r.winProbability, c.winProbability);
        EXPECT_EQ(r.averageWin, 0.0);
        EXPECT_EQ(r.lostPercent, 0.0);
        EXPECT_EQ(r.inRangePercent, 0.0);
        EXPECT_EQ(r.newBetPercent, 0.0);
        EXPECT_EQ(r.histogram[3], 9);
        EXPECT_EQ(r.reportText, "kept");
    }
}

// With nothing wagered every player ends on the starting balance, which pins the tallies.
TEST(RunSimulations, SortsFinalBalancesIntoBands) {
    struct Case {
        const char* name;
        std::uint32_t balance, gap;
        int bucket;  // -1: in no counter
    };
    const Case cases[] = {
        {"first", 1, 25, 0},
        {"band_edge", 25, 25, 0},
        {"next_band", 26, 25, 1},
        {"last_inner_band", 950, 25, 37},
        {"last_band", 951, 25, 38},
        {"last_label", 975, 25, 38},
        {"beyond_labels", 10000, 25, 38},
        {"gap_zero", 5, 0, 38},
        {"gap_one", 39, 1, 38},
        {"gap_one_low", 38, 1, 37},
        {"zero_balance", 0, 25, -1},
        {"negative_balance", 3'000'000'000u, 25, -1},
        // 39 x 2^31 wraps to -2^31: every positive balance lies above it.
        {"gap_wraps", 7, 2'147'483'648u, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = FixedBalanceParams(c.balance, 4);
        p.histogramGap = c.gap;
        const SimResults r = PlayRun(p);
        for (int k = 0; k < kHistogramBuckets; ++k) EXPECT_EQ(r.histogram[k], k == c.bucket ? 4 : 0);
    }
}

TEST(RunSimulations, CountsRangeWithSignedBoundsIncluded) {
    struct Case {
        const char* name;
        std::uint32_t balance, start, end;
        double inRange;
    };
    const Case cases[] = {
        {"zero_in", 0, 0, 100, 100.0},
        {"end_in", 100, 0, 100, 100.0},
        {"above_end", 101, 0, 100, 0.0},
        {"start_above_end", 50, 60, 40, 0.0},
        // A start of 3e9 reads as a negative bound, so a wrapped negative balance is in range.
        {"signed_start", 3'000'000'000u, 3'000'000'000u, 0, 100.0},
        {"negative_not_in_default", 4'294'967'295u, 0, 100, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = FixedBalanceParams(c.balance, 2);
        p.rangeStart = c.start;
        p.rangeEnd = c.end;
        EXPECT_EQ(PlayRun(p).inRangePercent, c.inRange);
    }
}

TEST(RunSimulations, StickyBonusJudgesWhatIsLeft) {
    struct Case {
        const char* name;
        std::uint32_t balance;
        double lost, averageWin;
        int bucket;
    };
    // Deposit = balance - 100 and bonus 100, so averageWin = kept - deposit.
    const Case cases[] = {
        {"not_above_bonus_is_lost", 100, 100.0, 0.0, 3},
        {"one_above_keeps_one", 101, 0.0, 1.0 - 1.0, 4},
        {"histogram_sees_whole_balance", 150, 0.0, 50.0 - 50.0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = FixedBalanceParams(0, 1);
        p.deposit = c.balance - 100;
        p.bonus = 100;
        p.stickyBonus = 1;
        const SimResults r = PlayRun(p);
        EXPECT_EQ(r.lostPercent, c.lost);
        EXPECT_EQ(r.averageWin, c.averageWin);
        EXPECT_EQ(r.histogram[c.bucket], 1);
    }
}

TEST(RunSimulations, StickyRuleCountsAsWonOnlyWhatExceedsTheBonus) {
    SimParams p = FixedBalanceParams(150, 1);
    p.deposit = 10;
    p.bonus = 140;
    p.stickyBonus = 1;
    EXPECT_EQ(PlayRun(p).averageWin, 10.0 - 10.0);
    p.stickyBonus = 0;
    EXPECT_EQ(PlayRun(p).averageWin, 150.0 - 10.0);
}

TEST(RunSimulations, PlaysTheDrawsOfItsSeedInOrder) {
    // House edge 0: draws below 16384 win. Seed 1 draws 41 W, 18467 L, 6334 W, 26500 L, 19169 L.
    SimParams p = FixedBalanceParams(1, 1);
    p.houseEdge = 0.0;
    p.wagerOnDeposit = 1;
    p.wagerMultiple = 50;  // 50 rounds allowed, but the balance is gone after five
    const SimResults r = PlayRun(p, 1);
    EXPECT_EQ(r.lostPercent, 100.0);
    EXPECT_EQ(r.inRangePercent, 100.0);
    EXPECT_EQ(r.averageWin, -1.0);
    EXPECT_EQ(r.histogram, (std::array<std::int32_t, kHistogramBuckets>{}));

    // Only three rounds: 1 -> 2 -> 1 -> 2.
    p.wagerMultiple = 3;
    const SimResults three = PlayRun(p, 1);
    EXPECT_EQ(three.lostPercent, 0.0);
    EXPECT_EQ(three.averageWin, 2.0 - 1.0);
}

TEST(RunSimulations, DrawThresholdFollowsTheDoubleTest) {
    struct Case {
        const char* name;
        double houseEdge;
        std::int32_t wins;
    };
    const Case cases[] = {
        {"defaults", 0.5, 16302}, {"fair", 0.0, 16384},         {"certain_but_one", -100.0, 32767},
        {"never", 100.0, 0},      {"above_one", -200.0, 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WinThreshold(WinProbability(c.houseEdge)), c.wins);
    }
}

TEST(RunSimulations, LostRoundsEndBelowZero) {
    // 200 at bet 7: 4 - 7 = -3 ends the player, lost and in no counter or range.
    SimParams p = FixedBalanceParams(200, 3);
    p.wagerOnDeposit = 1;
    p.bet = 7;
    p.houseEdge = kAlwaysLose;
    const SimResults r = PlayRun(p);
    EXPECT_EQ(r.lostPercent, 100.0);
    EXPECT_EQ(r.inRangePercent, 0.0);
    EXPECT_EQ(r.averageWin, -200.0);
    EXPECT_EQ(r.histogram, (std::array<std::int32_t, kHistogramBuckets>{}));

    p.bet = 1;  // exactly 0: lost, but in the range 0..100
    EXPECT_EQ(PlayRun(p).inRangePercent, 100.0);
}

TEST(RunSimulations, HalfwayPlayersPlayOneRoundMore) {
    struct Case {
        const char* name;
        std::uint32_t prepared;  // the deposit, wagered once at bet 1
        std::int32_t count;
        std::vector<std::int32_t> seenRounds;
        double firstHalfShare;  // of players ending on 2 x prepared, every round won
    };
    const Case cases[] = {
        {"fifty_one", 51, 200, {51, 52}, 50.0},
        {"fifty", 50, 200, {50, 50}, 100.0},
        {"single_player_is_second_half", 51, 1, {52}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = FixedBalanceParams(c.prepared, c.count);
        p.wagerOnDeposit = 1;
        p.wagerMultiple = 1;
        p.houseEdge = kAlwaysWin;
        p.rangeStart = p.rangeEnd = 2 * c.prepared;
        SimResults r;
        PrepareRun(p, r);
        std::vector<std::int32_t> seenRounds;
        RunSimulations(
            p, r, [&](std::int32_t) { seenRounds.push_back(r.rounds); }, 1);
        EXPECT_EQ(seenRounds, c.seenRounds);
        EXPECT_EQ(r.rounds, static_cast<std::int32_t>(c.prepared));
        EXPECT_EQ(r.inRangePercent, c.firstHalfShare);
    }
}

TEST(RunSimulations, HalfwayRaiseWrapsAtTheTopOfTheSignedRange) {
    // Prepared rounds 2^31 - 1; the raised value wraps to -2^31, so the second player plays none.
    SimParams p = FixedBalanceParams(1, 2);
    p.wagerOnDeposit = 1;
    p.wagerMultiple = static_cast<std::uint32_t>(kInt32Max);
    p.houseEdge = kAlwaysLose;
    SimResults r;
    PrepareRun(p, r);
    ASSERT_EQ(r.rounds, kInt32Max);
    std::int32_t seen = 0;
    p.simulationCount = 1;
    RunSimulations(
        p, r, [&](std::int32_t) { seen = r.rounds; }, 1);
    EXPECT_EQ(seen, kInt32Min);
    EXPECT_EQ(r.rounds, kInt32Max);
    EXPECT_EQ(r.lostPercent, 0.0);  // kept its 1
    p.simulationCount = 2;
    const SimResults two = PlayRun(p);
    EXPECT_EQ(two.lostPercent, 50.0);
    EXPECT_EQ(two.averageWin, 0.5 - 1.0);
}

TEST(RunSimulations, BetSwitchesOnceOnLandingOnTheBalance) {
    struct Case {
        const char* name;
        std::uint32_t deposit, bonus, wagerMultiple;
        int onBonus;
        std::uint32_t bet;
        std::int32_t newBet, newBetBalance;
        std::int32_t finalBalance;
        double switched;
    };
    // Every round is won, from 200: at bet 1 the balance reaches 250 after round j = 49.
    const Case cases[] = {
        // The single player is in the second half: 6001 rounds, then (6001 - 49 - 1) x 1 / 2 = 2975.
        {"defaults_example", 100, 100, 30, 1, 1, 2, 250, 250 + 2 * 2975, 100.0},
        // 50 rounds: the switch comes in the last one and nothing follows.
        {"switch_in_last_round", 50, 150, 1, 0, 1, 2, 250, 250, 100.0},
        {"bet_three_never_lands", 100, 100, 30, 1, 3, 2, 250, 200 + 3 * 2001, 0.0},
        {"rule_off_by_default", 100, 100, 30, 1, 1, -1, -1, 200 + 6001, 0.0},
        {"rule_off_by_balance", 100, 100, 30, 1, 1, 2, 0, 200 + 6001, 0.0},
        {"new_bet_above_balance", 100, 100, 30, 1, 1, 300, 250, 200 + 6001, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = FixedBalanceParams(0, 1);
        p.deposit = c.deposit;
        p.bonus = c.bonus;
        p.wagerMultiple = c.wagerMultiple;
        p.wagerOnDeposit = 1;
        p.wagerOnBonus = c.onBonus;
        p.bet = c.bet;
        p.newBet = c.newBet;
        p.newBetBalance = c.newBetBalance;
        p.houseEdge = kAlwaysWin;
        p.rangeStart = p.rangeEnd = static_cast<std::uint32_t>(c.finalBalance);
        const SimResults r = PlayRun(p);
        EXPECT_EQ(r.newBetPercent, c.switched);
        EXPECT_EQ(r.inRangePercent, 100.0) << "the final balance differs";
    }
}

TEST(RunSimulations, RoundLimitAfterSwitchWrapsToSigned) {
    // After a switch in round 0 the further rounds are 2147485 x 1000 = 2147485000, so the limit
    // 1 + F reads negative and the player stops at once instead of playing two billion rounds.
    SimParams p = FixedBalanceParams(100, 1);
    p.wagerOnDeposit = 1;
    p.wagerMultiple = 21'474'850;
    p.bet = 1000;
    p.newBet = 1;
    p.newBetBalance = 1100;
    p.houseEdge = kAlwaysWin;
    p.rangeStart = p.rangeEnd = 1100;
    const SimResults r = PlayRun(p);
    EXPECT_EQ(r.newBetPercent, 100.0);
    EXPECT_EQ(r.inRangePercent, 100.0);
}

TEST(RunSimulations, ProgressHookSeesTheRunSoFar) {
    struct Case {
        const char* name;
        std::int32_t count;
        std::vector<std::int32_t> indices;
    };
    const Case cases[] = {
        {"one", 1, {0}},          {"hundred", 100, {0}},         {"hundred_one", 101, {0, 100}},
        {"none_for_zero", 0, {}}, {"none_for_negative", -5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = FixedBalanceParams(0, c.count);  // every player lost and in range
        std::vector<std::int32_t> indices;
        SimResults r;
        PrepareRun(p, r);
        RunSimulations(
            p, r,
            [&](std::int32_t i) {
                indices.push_back(i);
                // This player is tallied in range, but not yet as lost.
                EXPECT_EQ(r.inRangePercent, i + 1.0);
                EXPECT_EQ(r.lostPercent, i);
            },
            1);
        EXPECT_EQ(indices, c.indices);
    }

    std::int32_t calls = 0;
    SimParams p = FixedBalanceParams(50, 10000);
    SimResults r;
    PrepareRun(p, r);
    RunSimulations(
        p, r, [&](std::int32_t i) { EXPECT_EQ(i, 100 * calls++); }, 1);
    EXPECT_EQ(calls, 100);
}

TEST(RunSimulations, EmptyRunsLeaveNotANumberOrNegativeZero) {
    SimParams p = DefaultParams(0);
    const SimResults zero = PlayRun(p);
    EXPECT_TRUE(std::isnan(zero.lostPercent));
    EXPECT_TRUE(std::isnan(zero.inRangePercent));
    EXPECT_TRUE(std::isnan(zero.newBetPercent));
    EXPECT_EQ(zero.averageWin, 0.0);
    EXPECT_EQ(zero.rounds, 6000);

    p.simulationCount = -3;
    const SimResults negative = PlayRun(p);
    for (double v : {negative.lostPercent, negative.inRangePercent, negative.newBetPercent}) {
        EXPECT_EQ(v, 0.0);
        EXPECT_TRUE(std::signbit(v));
    }
    EXPECT_EQ(negative.histogram, (std::array<std::int32_t, kHistogramBuckets>{}));
}

TEST(RunSimulations, StatsCountRoundsAndKeptCash) {
    // Seed 1 at house edge 0: 41 W, 18467 L, 6334 W, 26500 L, 19169 L, 15724 W, 11478 W,
    // 29358 L, 26962 L, 24464 L. Two players start on 1.
    SimParams p = FixedBalanceParams(1, 2);
    p.houseEdge = 0.0;
    p.wagerOnDeposit = 1;
    p.wagerMultiple = 3;  // 1 2 1 2 keeps 2; then 1 0
    SimResults r;
    PrepareRun(p, r);
    const RunStats three = RunSimulations(p, r, {}, 1);
    EXPECT_EQ(three.roundsPlayed, 4u);
    EXPECT_TRUE(three.keptSum == 2u);
    EXPECT_TRUE(three.keptSquareSum == 4u);

    p.wagerMultiple = 5;  // 1 2 1 2 1 0; then 1 2 3 2 1 0
    PrepareRun(p, r);
    const RunStats five = RunSimulations(p, r, {}, 1);
    EXPECT_EQ(five.roundsPlayed, 10u);
    EXPECT_TRUE(five.keptSum == 0u);

    // Kept cash beyond 32 bits in sum and 64 bits in squares; sticky takes the bonus off.
    SimParams big = FixedBalanceParams(0, 3);
    big.deposit = 2'000'000'000u;
    big.bonus = 100;
    big.stickyBonus = 1;
    PrepareRun(big, r);
    const RunStats kept = RunSimulations(big, r, {}, 1);
    EXPECT_TRUE(kept.keptSum == 6'000'000'000u);
    EXPECT_TRUE(kept.keptSquareSum == 3 * static_cast<unsigned __int128>(4'000'000'000'000'000'000u));
}

TEST(RunSimulations, BetZeroPlaysNoRound) {
    SimParams p = DefaultParams(10);
    p.bet = 0;
    const SimResults r = PlayRun(p);
    EXPECT_EQ(r.rounds, 0);
    EXPECT_EQ(r.averageWin, 100.0);
    EXPECT_EQ(r.histogram[7], 10);  // 200 with gap 25
}

TEST(RunSimulations, SameSeedSameResults) {
    const SimParams p = DefaultParams(500);
    EXPECT_EQ(PlayRun(p, 42), PlayRun(p, 42));
    EXPECT_NE(PlayRun(p, 42).histogram, PlayRun(p, 43).histogram);
}

// Pins a known default run, so that a change to any rule or to the draw order shows.
TEST(RunSimulations, DefaultRunGolden) {
    const SimResults r = PlayRun(DefaultParams(1000), 20261216);
    EXPECT_EQ(r.rounds, 6000);
    EXPECT_EQ(r.lostPercent, 2.0);
    EXPECT_EQ(r.inRangePercent, 14.799999999999999);
    EXPECT_EQ(r.averageWin, 74.69999999999999);
}

}  // namespace
}  // namespace dravolin::sim
