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

// A paytable game's final balances in cents: lost below the bet in force or at or below a sticky
// bonus, the bonus taken off, the cap on what is kept; bands in dollars.
TEST(RunRules, PaytableJudgeScoresAFinalBalance) {
    SimParams p = kDialogDefaults;
    p.stickyBonus = 1;
    p.bonus = 100;
    p.histogramGap = 25;
    const PaytableJudge judge(p, {.maxCashout = 150});
    struct Case {
        const char* name;
        std::int64_t balance;
        std::uint32_t bet;
        std::int64_t kept;
        std::int64_t cash;
        bool lost;
        int bucket;
    };
    const Case cases[] = {
        {"below_the_bet", 499, 5, 0, 0, true, 0},
        {"covers_the_bet_but_not_above_the_bonus", 10000, 5, 0, 0, true, 3},
        {"a_cent_above_the_bonus", 10001, 1, 1, 1, false, 4},
        {"a_smaller_bet_in_force", 10050, 1, 50, 50, false, 4},
        {"capped", 40000, 5, 30000, 15000, false, 15},
        {"band_edge", 2500, 1, 0, 0, true, 0},
        {"next_band", 2501, 1, 0, 0, true, 1},
        {"last_band", 97600, 1, 87600, 15000, false, 38},
        {"far_past_the_last_band", std::int64_t{1} << 40, 1, (std::int64_t{1} << 40) - 10000, 15000, false, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerScore score = judge.Score(c.balance, c.bet);
        EXPECT_EQ(score.kept, c.kept);
        EXPECT_EQ(score.cash, c.cash);
        EXPECT_EQ(score.Lost(), c.lost);
        EXPECT_EQ(judge.Bucket(c.balance), c.bucket);
    }
}

// A paytable game switches on crossing the switch balance, up or down as it lies from the start,
// and only with the new bet covered.
TEST(RunRules, PaytableSwitchCrossesTheSwitchBalance) {
    struct Case {
        const char* name;
        std::int32_t newBet;
        std::int32_t onBalance;
        std::int64_t balance;  // cents
        bool switches;
    };
    const Case cases[] = {
        {"up_below", 5, 250, 24999, false},      {"up_on", 5, 250, 25000, true},
        {"up_beyond", 5, 250, 99999, true},      {"down_above", 1, 150, 15001, false},
        {"down_on", 1, 150, 15000, true},        {"down_below", 1, 150, 100, true},
        {"down_not_covered", 1, 150, 99, false}, {"off", kBetSwitchOff, kBetSwitchOff, 25000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = kDialogDefaults;  // starts from $200
        p.newBet = c.newBet;
        p.newBetBalance = c.onBalance;
        EXPECT_EQ(PaytableSwitch(p).SwitchesAt(c.balance), c.switches);
    }
}

// How a play ended decides what is kept: withdrawn cash whole, uncapped and never lost; a released
// bonus whole under the cap; otherwise as the game judges it. The same for either kind.
TEST(RunRules, SettleKeepsWhatTheEndingAllows) {
    SimParams p = kDialogDefaults;
    const OfferTerms cap{.maxCashout = 150};
    struct Case {
        const char* name;
        Ending ending;
        std::int64_t dollars;
        std::int64_t cash;
        bool lost;
    };
    const Case cases[] = {
        {"withdrawn_uncapped", Ending::kWithdrawn, 400, 400, false},
        {"released_capped", Ending::kReleased, 400, 150, false},
        {"released_with_nothing", Ending::kReleased, 0, 0, false},
        {"played_capped", Ending::kPlayed, 400, 150, false},
        {"played_out", Ending::kPlayed, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerScore even = Settle(Judge(p, cap), c.ending, c.dollars, 1);
        const PlayerScore paytable = Settle(PaytableJudge(p, cap), c.ending, c.dollars * 100, 1);
        EXPECT_EQ(even.cash, c.cash);
        EXPECT_EQ(paytable.cash, c.cash * 100);
        EXPECT_EQ(even.Lost(), c.lost);
        EXPECT_EQ(paytable.Lost(), c.lost);
    }
}

// Cashback pays a whole percent of the shortfall below the deposit, in cents rounded down, at most
// its limit; nothing to a player who keeps the deposit or more.
TEST(RunRules, CashbackPaysPartOfTheShortfall) {
    struct Case {
        const char* name;
        std::uint32_t percent;
        std::uint32_t most;
        std::int64_t kept;  // cents, of a $100 deposit
        std::int64_t back;
    };
    const Case cases[] = {
        {"none", 0, 0, 0, 0},
        {"all_lost", 10, 0, 0, 1000},
        {"rounded_down", 10, 0, 9999, 0},
        {"a_cent_back", 10, 0, 9990, 1},
        {"kept_the_deposit", 50, 0, 10000, 0},
        {"above_the_deposit", 50, 0, 20000, 0},
        {"limited", 50, 3, 0, 300},
        {"whole", 100, 0, 2550, 7450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OfferTerms terms{.cashbackPercent = c.percent, .cashbackMax = c.most};
        EXPECT_EQ(CashbackCents(terms, 10000, c.kept), c.back);
    }
}

// One mode is stored one way: sticky in the calculator's box, the others in the terms, so inputs
// set alike compare equal, and ModeOf reads back what was set.
TEST(RunRules, BonusModeIsStoredOneWay) {
    for (const BonusModeInfo& info : kBonusModes) {
        SCOPED_TRACE(info.key);
        RunInputs inputs;
        SetMode(inputs, info.mode);
        EXPECT_EQ(ModeOf(inputs), info.mode);
        EXPECT_EQ(inputs.params.stickyBonus != 0, info.sticky);
        EXPECT_EQ(HasCashPhase(inputs.terms), info.cashPhase);
        EXPECT_EQ(FindBonusMode(info.key), &info);
    }
    RunInputs calculator;
    calculator.params.stickyBonus = 1;
    RunInputs set;
    SetMode(set, BonusMode::kSticky);
    EXPECT_EQ(calculator, set);
}

}  // namespace
}  // namespace dravolin::sim
