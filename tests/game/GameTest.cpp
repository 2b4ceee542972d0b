/*
 * Checks how a sim::Game is drawn and scored. WeightShare turns integer weights into correctly
 * rounded doubles. DrawThresholds turns probabilities into running cutoffs on a range of
 * kOutcomeDrawCount draws, and OutcomeOfDraw maps a draw to an outcome by those cutoffs.
 * PlayedProbabilities and StatsOf are then checked against the cutoffs, so the probabilities a
 * game is played at can differ from its stated ones by rounding. EvenGame gives empty thresholds
 * and default stats, and its own figures are compared with a two-outcome game paying twice the
 * stake.
 */
#include "TestSupport.h"

#include "sim/Game.h"
#include "sim/RunRules.h"
#include "sim/constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace dravolin::sim {
namespace {

// A quarter of the draw range; with the 2^30 draws the other tests imply, this is 2^28 and every
// quarter probability is exact in draws.
constexpr std::uint32_t kQuarter = kOutcomeDrawCount / 4;

// Builds a game named "test" with one outcome per probability; an outcome past the end of the
// returns list returns 0 cents, so GameOf({0.5, 0.5}) is two outcomes that pay nothing.
Game GameOf(std::vector<double> probabilities, std::vector<std::int64_t> returnsCents = {}) {
    Game game{"test", {}};
    for (std::size_t k = 0; k < probabilities.size(); ++k) {
        game.outcomes.push_back({k < returnsCents.size() ? returnsCents[k] : 0, probabilities[k], std::nullopt});
    }
    return game;
}

TEST(GameWeights, ShareIsTheNearestDoubleTiesToEven) {
    struct Case {
        const char* name;
        std::uint64_t weight;
        WeightTotal total;
        double share;
    };
    constexpr std::uint64_t k2to53 = std::uint64_t{1} << 53;
    constexpr std::uint64_t kMax64 = ~std::uint64_t{0};
    // WeightTotal holds more than 64 bits, as the products with kMax64 show. A worked tie: (2^53 +
    // 1) / 2^54 is 1/2 + 2^-54, halfway between 0.5 and the next double, 0.5 + 2^-53, so ties to
    // even give 0.5. With + 3 the value lies halfway between 0.5 + 2^-53 and 0.5 + 2^-52, and
    // rounds up to the even one.
    const Case cases[] = {
        {"zero", 0, 37, 0.0},
        {"all", 37, 37, 1.0},
        {"one_in_37", 1, 37, 0x1.bacf914c1bad0p-6},
        // The total is not a double: dividing doubles would give 2^-53.
        {"total_past_2to53", 1, WeightTotal{k2to53} + 1, 0x1.fffffffffffffp-54},
        {"half_rounds_to_even_down", k2to53 + 1, WeightTotal{k2to53} * 2, 0.5},
        {"half_rounds_to_even_up", k2to53 + 3, WeightTotal{k2to53} * 2, 0x1.0000000000002p-1},
        {"half_over_a_total_not_a_power_of_two", 3 * (k2to53 + 1), WeightTotal{k2to53} * 6, 0.5},
        {"a_little_over_half_rounds_up", k2to53 + 1, WeightTotal{k2to53} * 2 - 1, 0x1.0000000000001p-1},
        {"total_past_2to64", kMax64, WeightTotal{kMax64} * 3, 0x1.5555555555555p-2},
        {"largest_total", kMax64, WeightTotal{kMax64} * kMaxOutcomes, 0x1p-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact equality: the share must be the one nearest double, not merely a close one.
        EXPECT_EQ(WeightShare(c.weight, c.total), c.share);
    }
}

// Below 2^53 weight and total are doubles, and IEEE division rounds correctly: the two must agree.
TEST(GameWeights, ShareAgreesWithDoubleDivisionBelow2to53) {
    // A fixed seed makes every run test the same pairs.
    std::uint64_t state = 12345;
    const auto next = [&state] {
        // A linear congruential step; keeping the top 53 bits of the state makes each value
        // exactly a double.
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 11;  // 53 bits
    };
    for (int i = 0; i < 20000; ++i) {
        // Shifting by i % 50 spreads totals from 53 bits down to a few, so small totals are tested
        // too; the floor of 1 keeps the division defined.
        const std::uint64_t total = std::max<std::uint64_t>(next() >> (i % 50), 1);
        // The weight runs from 0 to the total inclusive, so shares of exactly 0 and 1 can occur.
        const std::uint64_t weight = next() % (total + 1);
        ASSERT_EQ(WeightShare(weight, total), static_cast<double>(weight) / static_cast<double>(total))
            << weight << " / " << total;
    }
}

// Probabilities 1/4, 0, 1/2, 1/4: the thresholds sit on exact quarters.
class GameQuarterDraw : public ::testing::Test {
protected:
    const Game game = GameOf({0.25, 0.0, 0.5, 0.25});
    const std::vector<std::uint32_t> thresholds = DrawThresholds(game);
};

TEST_F(GameQuarterDraw, DrawsTheFirstOutcomeWhoseThresholdIsAboveTheDraw) {
    // Running sums times the draw count: 1/4 gives kQuarter, the empty outcome adds nothing, 1/2
    // brings the sum to 3 kQuarter, and the last outcome reaches the whole range.
    ASSERT_EQ(thresholds, (std::vector<std::uint32_t>{kQuarter, kQuarter, 3 * kQuarter, kOutcomeDrawCount}));
    struct Case {
        const char* name;
        std::uint32_t u;
        std::size_t outcome;
    };
    // A draw equal to a threshold is past that outcome. At kQuarter the zero-probability outcome's
    // threshold is also kQuarter, so the draw goes on to outcome 2.
    const Case cases[] = {
        {"first_draw", 0, 0},
        {"below_first_threshold", kQuarter - 1, 0},
        {"on_first_threshold_skips_the_empty_outcome", kQuarter, 2},
        {"below_third_threshold", 3 * kQuarter - 1, 2},
        {"on_third_threshold", 3 * kQuarter, 3},
        {"last_draw", kOutcomeDrawCount - 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutcomeOfDraw(c.u, thresholds), c.outcome);
    }
}

TEST_F(GameQuarterDraw, NeverDrawsAnOutcomeOfProbabilityZero) {
    // Samples the whole range in strides of 4099 rather than trying all draws.
    for (std::uint32_t u = 0; u < kOutcomeDrawCount; u += 4099) EXPECT_NE(OutcomeOfDraw(u, thresholds), 1u) << u;
    // Quarters are exact in draws, so the played probabilities equal the stated ones, zero
    // included.
    EXPECT_EQ(PlayedProbabilities(game), (std::vector<double>{0.25, 0.0, 0.5, 0.25}));
}

TEST(GameDraw, RoundRunningSumsHalfToEven) {
    struct Case {
        const char* name;
        std::vector<double> probabilities;
        std::vector<std::uint32_t> thresholds;
    };
    // (2n + 1) / 2^31 is exactly n + 1/2 draws.
    const double twoAndAHalf = 5.0 / 2147483648.0;
    const double threeAndAHalf = 7.0 / 2147483648.0;
    const Case cases[] = {
        {"half_down_to_even", {twoAndAHalf, 1.0 - twoAndAHalf}, {2, kOutcomeDrawCount}},
        {"half_up_to_even", {threeAndAHalf, 1.0 - threeAndAHalf}, {4, kOutcomeDrawCount}},
        // The second running sum, 1/4 + 2.5 draws, is the half: each outcome alone is no tie.
        {"running_sum_is_the_tie",
         {0.25, twoAndAHalf, 0.75 - twoAndAHalf},
         {kQuarter, kQuarter + 2, kOutcomeDrawCount}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact thresholds: 2.5 draws rounds to the even 2, 3.5 to the even 4, and in the third
        // case rounding applies to the running sum, not to each outcome.
        EXPECT_EQ(DrawThresholds(GameOf(c.probabilities)), c.thresholds);
    }
    // u = 2 is past the first outcome when 2.5 rounds to 2.
    EXPECT_EQ(OutcomeOfDraw(2, DrawThresholds(GameOf({twoAndAHalf, 1.0 - twoAndAHalf}))), 1u);
}

// Sums within 1e-9 of 1 miss 2^30 by about one draw either way; the draw must still cover every
// u exactly once.
TEST(GameDraw, LastThresholdIsTheWholeDrawWhateverTheSum) {
    struct Case {
        const char* name;
        std::vector<double> probabilities;
        std::vector<std::uint32_t> thresholds;
        std::size_t lastDrawOutcome;
    };
    const std::uint32_t half = kOutcomeDrawCount / 2;
    // For a_hair_above, (0.5 + 1e-9) × 2^30 is about 2^29 + 1.07, which rounds to half + 1. In
    // every case the last threshold is the whole range. Once the sum passes the whole, thresholds
    // stop there, so the trailing zero outcome gets no draws and the last draw stays with outcome
    // 1.
    const Case cases[] = {
        {"a_hair_below", {0.5, 0.5 - 1e-9}, {half, kOutcomeDrawCount}, 1},
        {"a_hair_above", {0.5 + 1e-9, 0.5}, {half + 1, kOutcomeDrawCount}, 1},
        {"past_the_whole_before_the_last", {0.5, 0.5 + 2e-9, 0.0}, {half, kOutcomeDrawCount, kOutcomeDrawCount}, 1},
        {"one_outcome", {1.0}, {kOutcomeDrawCount}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Game game = GameOf(c.probabilities);
        const std::vector<std::uint32_t> thresholds = DrawThresholds(game);
        EXPECT_EQ(thresholds, c.thresholds);
        // The last draw lands on an outcome only if the final threshold is the whole range.
        EXPECT_EQ(OutcomeOfDraw(kOutcomeDrawCount - 1, thresholds), c.lastDrawOutcome);
        const std::vector<double> played = PlayedProbabilities(game);
        // Played probabilities are draw counts over 2^30 that add up to the whole, so their sum is
        // exactly 1.0.
        EXPECT_EQ(std::accumulate(played.begin(), played.end(), 0.0), 1.0);
    }
    EXPECT_TRUE(DrawThresholds(EvenGame()).empty());
    EXPECT_TRUE(PlayedProbabilities(EvenGame()).empty());
}

TEST(GameDraw, PlayedProbabilitiesAreTheDrawsOfEachOutcomeOver2to30) {
    // 2^30 / 37 = 29020049.3...: one outcome of 37 gets 29020049 draws.
    const Game roulette = GameOf({1.0 / 37.0, 36.0 / 37.0});
    const double drawn = 29020049.0;
    // The second outcome gets the remaining draws, so the played pair sums to 1.
    EXPECT_EQ(PlayedProbabilities(roulette),
              (std::vector<double>{drawn / kOutcomeDrawCount, (kOutcomeDrawCount - drawn) / kOutcomeDrawCount}));
}

TEST(GameStats, GivesReturnSpreadAndHitsPerUnitBet) {
    struct Case {
        const char* name;
        Game game;
        double returnPercent;
        double sdPerBet;
        double hitPercent;
    };
    // Returns are cents per 100-cent stake, so 200 pays 2 units. In "cents", 29 at probability 1/2
    // returns 0.145 per unit, 14.5 %, and the spread of 0.29 or 0 at even odds is also 0.145.
    // Going by these cases, a hit is an outcome with a positive return, weighted by its
    // probability. So stake back counts as a hit, and a prize of probability zero adds nothing.
    const Case cases[] = {
        {"even_money", GameOf({0.5, 0.5}, {200, 0}), 100.0, 1.0, 50.0},
        // 0.4 x 1.5^2 + 0.6 x 1^2 = 1.5
        {"two_and_a_half", GameOf({0.4, 0.6}, {250, 0}), 100.0, std::sqrt(1.5), 40.0},
        {"stake_back_is_a_hit_without_spread", GameOf({1.0}, {100}), 100.0, 0.0, 100.0},
        {"zero_probability_pays_nothing", GameOf({0.0, 1.0}, {80000, 0}), 0.0, 0.0, 0.0},
        {"cents", GameOf({0.5, 0.5}, {29, 0}), 14.5, 0.145, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameStats stats = StatsOf(c.game);
        EXPECT_DOUBLE_EQ(stats.returnPercent, c.returnPercent);
        EXPECT_DOUBLE_EQ(stats.sdPerBet, c.sdPerBet);
        EXPECT_DOUBLE_EQ(stats.hitPercent, c.hitPercent);
    }
}

// The played return comes from the draw's own probabilities; the spread never does.
TEST(GameStats, PlayedReturnUsesTheDrawnProbabilities) {
    // Three units at 1/3 give a return of 1 and a variance of 1/3 × 2^2 + 2/3 × 1^2 = 2, hence
    // sqrt(2); only the played return counts the rounded draws.
    const Game game = GameOf({1.0 / 3.0, 2.0 / 3.0}, {300, 0});
    const GameStats stats = StatsOf(game);
    // nearbyint(2^30 / 3) = 357913941 draws return 3.
    EXPECT_EQ(stats.playedReturnPercent, 300.0 * 357913941.0 / kOutcomeDrawCount);
    EXPECT_DOUBLE_EQ(stats.returnPercent, 100.0);
    EXPECT_DOUBLE_EQ(stats.sdPerBet, std::sqrt(2.0));
}

TEST(GameStats, EvenGameMatchesTheTwoOutcomeGameAtTheHouseEdge) {
    // With EvenGame, StatsOf gives the default GameStats.
    EXPECT_EQ(StatsOf(EvenGame()), GameStats{});
    for (const double houseEdge : {0.5, 2.7, -1.0, 100.0}) {
        SCOPED_TRACE(houseEdge);
        // WinThreshold's draws over kDrawCount give the win chance actually played. An edge of -1
        // gives a return above 100 %, and an edge of 100 a return of 0.
        const double p = WinProbability(houseEdge);
        const double played = WinThreshold(p) / static_cast<double>(kDrawCount);
        const GameStats even = EvenGameStats(p, played);
        // A game paying twice the stake at p, which EvenGameStats must match to 1e-12 on the
        // stated figures.
        const GameStats twoOutcomes = StatsOf(GameOf({p, 1.0 - p}, {200, 0}));
        EXPECT_NEAR(even.returnPercent, 100.0 - houseEdge, 1e-12);
        EXPECT_NEAR(even.returnPercent, twoOutcomes.returnPercent, 1e-12);
        EXPECT_NEAR(even.sdPerBet, twoOutcomes.sdPerBet, 1e-12);
        EXPECT_NEAR(even.hitPercent, twoOutcomes.hitPercent, 1e-12);
        // The played return is exactly 200 times the played chance.
        EXPECT_EQ(even.playedReturnPercent, 200.0 * played);
    }
}

}  // namespace
}  // namespace dravolin::sim
