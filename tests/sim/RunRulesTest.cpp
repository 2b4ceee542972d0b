#include "sim/RunRules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace dravolin::sim {
namespace {

// Every part of the program asks this one rule whether a switch can happen; a balance that
// lands on the switch balance must also cover the new bet.
TEST(RunRules, BetSwitchIsOnOnlyWhenItCanHappen) {
    struct Case {
        const char* name;
        std::int32_t newBet;
        std::int32_t newBetBalance;
        bool on;
    };
    const Case cases[] = {
        {"defaults_off", kBetSwitchOff, kBetSwitchOff, false},
        {"both_set", 5, 250, true},
        {"balance_equals_bet", 250, 250, true},
        {"balance_below_bet", 251, 250, false},
        {"no_new_bet", 0, 250, false},
        {"negative_new_bet", -5, 250, false},
        {"no_balance", 5, 0, false},
        {"negative_balance", 5, -250, false},
        {"largest", 2147483647, 2147483647, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = kDialogDefaults;
        p.newBet = c.newBet;
        p.newBetBalance = c.newBetBalance;
        EXPECT_EQ(BetSwitchOn(p), c.on);
    }
}

// What a final balance counts for, with the sticky bonus, the cap and the histogram's wrapped top.
TEST(RunRules, JudgeScoresAFinalBalance) {
    SimParams p = kDialogDefaults;
    p.stickyBonus = 1;
    p.bonus = 100;
    p.histogramGap = 25;
    const Judge judge(p, {.maxCashout = 150});
    struct Case {
        const char* name;
        std::int32_t balance;
        std::int32_t kept;
        std::int64_t cash;
        int bucket;
    };
    const Case cases[] = {
        {"bust", 0, 0, 0, -1},          {"below_zero", -3, 0, 0, -1},
        {"at_the_bonus", 100, 0, 0, 3}, {"just_above_the_bonus", 101, 1, 1, 4},
        {"capped", 400, 300, 150, 15},  {"last_band", 976, 876, 150, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerScore score = judge.Score(c.balance);
        EXPECT_EQ(score.kept, c.kept);
        EXPECT_EQ(score.cash, c.cash);
        EXPECT_EQ(score.Lost(), c.kept == 0);
        EXPECT_EQ(judge.Bucket(c.balance), c.bucket);
    }
    // A bonus above 2^31 reads negative: taking it off can wrap a balance below zero, and lose it.
    p.bonus = 0xFFFFFFFFu;
    EXPECT_EQ(Judge(p, kNoTerms).Kept(2147483647), 0);
    EXPECT_EQ(Judge(p, kNoTerms).Kept(5), 6);
}

}  // namespace
}  // namespace dravolin::sim
