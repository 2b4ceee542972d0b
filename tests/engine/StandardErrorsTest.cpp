/*
 * Checks the standard errors of a run's figures: against values worked by hand, for exactness on
 * large 128-bit sums, and for NaN when there are too few players. It also checks when the planned
 * or played draws count as passing the generator's period.
 */
#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/StandardErrors.h"
#include "sim/RunRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dravolin::sim {
namespace {

using namespace dravolin::engine;

// 51 rounds at a certain win: 2 of 4 players keep 102, the other 2 play one more and keep 103.
TEST(StandardErrors, FollowTheKeptCashOfTheRun) {
    SimParams p = test::FixedBalanceParams(51, 4);
    p.wagerOnDeposit = 1;
    p.wagerMultiple = 1;
    p.houseEdge = test::kAlwaysWin;
    p.rangeStart = 102;
    p.rangeEnd = 102;
    SimResults r;
    PrepareRun(p, r);
    const RunStats stats = RunSimulations(p, r, {}, 1);
    const FigureErrors se = RunStandardErrors(p, r, stats);
    // Sample variance of {102, 102, 103, 103} is 1/3.
    EXPECT_DOUBLE_EQ(se.averageWin, std::sqrt(1.0 / 3.0 / 4.0));
    EXPECT_DOUBLE_EQ(se.inRangePercent, 25.0);  // sqrt(50 x 50 / 4)
    // No player in this run loses or switches bets, so both errors are exactly 0.
    EXPECT_EQ(se.lostPercent, 0.0);
    EXPECT_EQ(se.newBetPercent, 0.0);
}

TEST(StandardErrors, KeepLargeSumsExact) {
    // Two players keeping 2,000,000,000 and 2,000,000,001: squares near 8e18 lose their last
    // digits in doubles, but the sample variance is exactly 1/2.
    const std::uint64_t a = 2'000'000'000;
    RunStats stats;
    stats.keptSum = a + (a + 1);
    // The sums are held in 128 bits, so both squares are exact even though they are near 8e18.
    stats.keptSquareSum = static_cast<unsigned __int128>(a) * a + static_cast<unsigned __int128>(a + 1) * (a + 1);
    SimParams p = test::DefaultParams(2);
    SimResults r;
    // A variance of 1/2 over 2 players gives 1/4, whose root is exactly 0.5.
    EXPECT_EQ(RunStandardErrors(p, r, stats).averageWin, 0.5);
}

TEST(StandardErrors, NeedPlayersToExist) {
    // averageWin is NaN for every count here because a sample variance needs two players, while
    // lostPercent is NaN only when there are none.
    for (const std::int32_t count : {-3, 0, 1}) {
        SCOPED_TRACE(count);
        const SimParams p = test::DefaultParams(count);
        SimResults r;
        PrepareRun(p, r);
        const FigureErrors se = RunStandardErrors(p, r, RunSimulations(p, r, {}, 1));
        EXPECT_TRUE(std::isnan(se.averageWin));
        EXPECT_EQ(std::isnan(se.lostPercent), count <= 0);
    }
}

TEST(GeneratorPeriod, IsExceededByPlannedOrPlayedDraws) {
    struct Case {
        const char* name;
        std::int32_t players, rounds;
        std::uint64_t played;
        bool exceeded;
    };
    // Taken together, the cases allow 2 × 2^30 rounds but not one more, and 358,000 × 6000 =
    // 2,148,000,000 passes 2^31. Negative rounds or players plan nothing, and played rounds are
    // judged on their own.
    const Case cases[] = {
        {"defaults", 10'000, 6000, 0, false},       {"exactly_one_period", 2, 1 << 30, 0, false},
        {"just_below", 1, 2'147'483'647, 0, false}, {"just_beyond", 2, (1 << 30) + 1, 0, true},
        {"planned_beyond", 358'000, 6000, 0, true}, {"played_beyond", 10, 10, (std::uint64_t{1} << 31) + 1, true},
        {"negative_rounds", 10'000, -5, 0, false},  {"no_players", -1, 2'000'000'000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = test::DefaultParams(c.players);
        SimResults r;
        r.rounds = c.rounds;
        RunStats stats;
        stats.roundsPlayed = c.played;
        EXPECT_EQ(ExceedsGeneratorPeriod(p, r, stats), c.exceeded);
    }
}

}  // namespace
}  // namespace dravolin::sim
