/*
 * Checks the CLI's free-spins offer: each way its options are refused, with the exact message and
 * the usage exit code, and the figures a valid offer adds to the JSON. Each refusal case gets a
 * seed and ten simulations appended. The JSON tests start from one fixed offer and add options
 * after it.
 */
#include "CliSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace dravolin::cli {
namespace {

using test::Args;
using test::RunCli;
using test::RunCliJson;
using test::With;

// Ten spins at $0.20 on slot-example-steady, with no deposit and wagering of 5, seeded so that the
// run repeats.
const Args kSpins = {
    "--free-spins", "10", "--spin-stake",  "0.20", "--deposit", "0", "--wr", "5", "--game", "slot-example-steady",
    "--seed",       "5",  "--simulations", "400"};

TEST(CliFreeSpins, RefuseWhatTheyCannotBe) {
    struct Case {
        const char* name;
        Args args;
        std::string message;
    };
    const Case cases[] = {
        {"too_many",
         {"--free-spins", "10001", "--spin-stake", "1"},
         "--free-spins: Please enter from 1 to 10000 spins, or 0 for none."},
        {"spins_text", {"--free-spins", "ten", "--spin-stake", "1"}, "--free-spins: Please enter a positive integer."},
        {"no_stake", {"--free-spins", "10"}, "--spin-stake: Please enter the stake of each spin, 0.01 or more."},
        {"three_decimals",
         {"--free-spins", "10", "--spin-stake", "0.205"},
         "--spin-stake: Please enter dollars with at most two decimals, e.g. 0.20."},
        {"negative_stake",
         {"--free-spins", "10", "--spin-stake", "-1"},
         "--spin-stake: Please enter dollars with at most two decimals, e.g. 0.20."},
        {"bonus_beside",
         {"--free-spins", "10", "--spin-stake", "1", "--bonus", "0"},
         "--bonus: The free spins' winnings are the bonus: give no bonus beside them."},
        {"parachute_beside",
         {"--free-spins", "10", "--spin-stake", "1", "--parachute"},
         "--parachute: A parachute bonus has no free spins: leave out --parachute."},
        {"stake_alone", {"--spin-stake", "0.20"}, "--spin-stake: give --free-spins too"},
        {"game_alone", {"--spin-game", "slot-example-steady"}, "--spin-game: give --free-spins too"},
        {"unknown_game",
         {"--free-spins", "1", "--spin-stake", "1", "--spin-game", "no-such-slot"},
         "--spin-game: no game is named 'no-such-slot' and there is no such file; the built-in games are even, "
         "roulette-eu-straight, roulette-eu-dozen, roulette-eu-red, roulette-us-straight, roulette-us-red, "
         "jacks-or-better-9-6, jacks-or-better-9-5, jacks-or-better-8-5, jacks-or-better-7-5, tens-or-better-6-5, "
         "bonus-poker-8-5, bonus-poker-7-5, bonus-poker-deluxe-9-6, double-bonus-10-7, double-double-bonus-10-6, "
         "double-double-bonus-9-6, triple-double-bonus-9-7, deuces-wild-full-pay, not-so-ugly-deuces, loose-deuces, "
         "slot-example-steady, slot-example-jackpot"},
        {"deadline",
         {"--free-spins", "5", "--spin-stake", "0.20", "--rounds-per-hour", "500", "--hours", "2"},
         "--hours: Free spins are not yet played against a deadline: leave out --hours."},
        {"rounds_beyond_a_count",
         {"--free-spins", "10000", "--spin-stake", "1000", "--wr", "1000"},
         "--free-spins: The wagering of the most the spins can win takes 20000100000 rounds, more than the "
         "2147483647 a run can count."},
    };
    // rounds_beyond_a_count is refused because its wagering would need more rounds than a 32-bit
    // int holds; the message quotes the needed count and INT_MAX.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::Refused(RunCli(With(c.args, {"--seed", "1", "--simulations", "10"})), kExitUsage, c.message));
    }
}

// The winnings' figures in the run's figures and the exact answer's, and the spins in the terms.
TEST(CliFreeSpins, JsonShowsTheWinnings) {
    const nlohmann::ordered_json json = RunCliJson(With(kSpins, {"--json", "--exact"}));
    ASSERT_FALSE(json.is_null());
    EXPECT_EQ(json["terms"]["freeSpins"], 10);
    EXPECT_EQ(json["terms"]["spinStake"], 0.2);
    EXPECT_EQ(json["terms"]["spinGame"], "slot-example-steady");
    // The bonus parameter is zero, since the spins' winnings are the bonus.
    EXPECT_EQ(json["params"]["bonus"], 0);
    for (const char* key : {"spinWinnings", "noSpinWinPercent"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(json["figures"].contains(key));
        ASSERT_TRUE(json["exact"].contains(key));
        // For both keys, the exact answer must be strictly positive.
        EXPECT_GT(json["exact"][key].get<double>(), 0.0);
    }
    // The no-win percentage also carries a standard error in the exact section.
    EXPECT_TRUE(json["exact"]["standardErrors"].contains("noSpinWinPercent"));
}

// The spins follow their own game: roulette's straight-up bet pays 36 x the stake or nothing.
TEST(CliFreeSpins, SpinGameIsItsOwn) {
    // These options come after kSpins, and the result shows their spin game, stake and count. One
    // $1 straight-up spin wins with chance 1/37 and pays 36, so the expected winnings are 36/37 ≈
    // 0.973 and no win happens 36/37 of the time, about 97.30 %.
    const nlohmann::ordered_json json = RunCliJson(With(kSpins, {"--spin-game", "roulette-eu-straight", "--spin-stake",
                                                                 "1", "--free-spins", "1", "--json", "--exact"}));
    ASSERT_FALSE(json.is_null());
    EXPECT_NEAR(json["exact"]["noSpinWinPercent"].get<double>(), 100.0 * 36.0 / 37.0, 1e-6);
    EXPECT_NEAR(json["exact"]["spinWinnings"].get<double>(), 36.0 / 37.0, 1e-6);
}

}  // namespace
}  // namespace dravolin::cli
