#include "CliSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace dravolin::cli {
namespace {

using test::Args;
using test::KeysOf;
using test::RunCli;
using test::RunCliJson;
using test::With;

TEST(Cli, PrintsResultsThenTheReport) {
    const auto r = RunCli({"--seed", "20261216", "--simulations", "1000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string head =
        "P (Win): 0.4975\n"
        "Rounds: 6000\n"
        "Average Wins ($): 74.7\n"
        "Lost (%): 2\n"
        "In Range (%): 14.8\n"
        "New Bet Sets (%): 0\n"
        "\n"
        "      1\t-     25\t    . . . .    0.700% \n";
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6 + 1 + 39);
    EXPECT_NE(r.out.find("    951\t-    975+    . . . .    "), std::string::npos);
}

TEST(Cli, SameSeedSameOutput) {
    const Args args = {"--seed=7", "--simulations", "300", "--json"};
    EXPECT_EQ(RunCli(args).out, RunCli(args).out);
    EXPECT_NE(RunCli(args).out, RunCli({"--seed=8", "--simulations", "300", "--json"}).out);
}

TEST(Cli, JsonHoldsParamsResultsAndReport) {
    const auto doc = RunCliJson({"--seed", "5", "--simulations", "200", "--new-bet", "-5", "--sticky", "--no-wr-bonus",
                                 "--house-edge", "1e0", "--json"});
    EXPECT_EQ(doc["seed"], 5);

    EXPECT_EQ(KeysOf(doc["params"]),
              (std::vector<std::string>{"bet", "histogramGap", "newBet", "newBetBalance", "houseEdge", "bonus",
                                        "deposit", "wagerMultiple", "rangeStart", "rangeEnd", "wagerOnDeposit",
                                        "wagerOnBonus", "stickyBonus", "simulationCount"}));
    EXPECT_EQ(doc["params"]["newBet"], -5);
    EXPECT_EQ(doc["params"]["stickyBonus"], 1);
    EXPECT_EQ(doc["params"]["wagerOnBonus"], 0);
    EXPECT_EQ(doc["params"]["houseEdge"], 1.0);
    EXPECT_TRUE(doc["params"]["houseEdge"].is_number_float());

    EXPECT_EQ(KeysOf(doc["results"]),
              (std::vector<std::string>{"averageWin", "winProbability", "inRangePercent", "newBetPercent", "rounds",
                                        "lostPercent", "histogram"}));
    EXPECT_EQ(doc["results"]["rounds"], 3000);
    EXPECT_EQ(doc["results"]["winProbability"], 0.495);
    EXPECT_EQ(doc["results"]["histogram"].size(), 39u);

    const auto text = RunCli(
        {"--seed", "5", "--simulations", "200", "--new-bet", "-5", "--sticky", "--no-wr-bonus", "--house-edge", "1e0"});
    EXPECT_EQ(text.out.substr(text.out.find("\n\n") + 2), doc["report"].get<std::string>());
}

TEST(Cli, JsonWritesNotFiniteAsNullAndKeepsNegativeZero) {
    const auto zero = RunCli({"--seed", "1", "--simulations", "0", "--json"});
    ASSERT_EQ(zero.status, 0);
    const auto doc = nlohmann::json::parse(zero.out);
    EXPECT_TRUE(doc["results"]["lostPercent"].is_null());
    EXPECT_TRUE(doc["results"]["inRangePercent"].is_null());
    EXPECT_EQ(doc["results"]["averageWin"], 0.0);

    const auto negative = RunCli({"--seed", "1", "--simulations", "-1", "--json"});
    EXPECT_NE(negative.out.find("\"lostPercent\":-0.0"), std::string::npos);

    // 357 of 715 players end on 102 (the rest play one round more): nlohmann's own dump
    // would write 49.930069930069934, not the shortest text of that double.
    const auto halves =
        RunCli({"--seed", "1", "--simulations", "715", "--deposit", "51", "--bonus", "0", "--wr", "1", "--no-wr-bonus",
                "--house-edge", "-200", "--range-start", "102", "--range-end", "102", "--json"});
    EXPECT_NE(halves.out.find("\"inRangePercent\":49.93006993006993,"), std::string::npos) << halves.out;
    EXPECT_NE(halves.out.find("\"newBetPercent\":0.0,"), std::string::npos);

    const auto text = RunCli({"--seed", "1", "--simulations", "0"});
    EXPECT_NE(text.out.find("Lost (%): nan\n"), std::string::npos);
    EXPECT_NE(text.out.find("    . . . .      nan% \n"), std::string::npos);
}

TEST(Cli, FieldTextsAreTakenAsTyped) {
    struct Case {
        const char* name;
        Args args;
        const char* key;
        double value;
    };
    const Case cases[] = {
        {"separate_blanks", {"--bet", " 5 "}, "bet", 5},
        {"joined_blanks", {"--bet=\t5"}, "bet", 5},
        {"negative_separate", {"--on-balance", "-5"}, "newBetBalance", -5},
        {"negative_joined", {"--new-bet=-7"}, "newBet", -7},
        {"clamped", {"--deposit", "99999999999"}, "deposit", 4294967295.0},
        {"number_point_lead", {"--house-edge", ".5"}, "houseEdge", 0.5},
        {"last_wins", {"--bet", "3", "--bet", "4"}, "bet", 4},
        {"check_last_wins", {"--no-sticky", "--sticky"}, "stickyBonus", 1},
        {"check_off", {"--sticky", "--no-sticky", "--no-wr-deposit"}, "wagerOnDeposit", 0},
        {"gap_default", {}, "histogramGap", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto params = RunCliJson(With(c.args, {"--seed", "1", "--simulations", "1", "--json"}))["params"];
        EXPECT_EQ(params[c.key].get<double>(), c.value);
    }
}

TEST(Cli, BadFieldTextStopsBeforeTheRun) {
    struct Case {
        const char* name;
        Args args;
        const char* line;
    };
    const Case cases[] = {
        {"letters", {"--bet", "x"}, "--bet: Please enter a positive integer."},
        {"minus_separate", {"--bet", "-5"}, "--bet: Please enter a positive integer."},
        {"minus_joined", {"--bet=-5"}, "--bet: Please enter a positive integer."},
        {"empty_joined", {"--bet="}, "--bet: Please enter a positive integer."},
        {"empty_separate", {"--wr", ""}, "--wr: Please enter a positive integer."},
        {"blank", {"--range-end", "  "}, "--range-end: Please enter a positive integer."},
        {"signed_fraction", {"--new-bet", "1.5"}, "--new-bet: Please enter an integer."},
        {"signed_zero", {"--simulations", "-0"}, "--simulations: Please enter an integer."},
        {"number_word", {"--house-edge", "nan"}, "--house-edge: Please enter a number."},
        {"number_underflow", {"--house-edge=1e-999"}, "--house-edge: Please enter a number."},
        // Several bad texts: the first in the calculator's reading order is reported.
        {"bet_before_deposit", {"--deposit", "x", "--bet", "y"}, "--bet: Please enter a positive integer."},
        {"deposit_before_simulations",
         {"--simulations", "x", "--deposit", "y"},
         "--deposit: Please enter a positive integer."},
        {"on_balance_before_house_edge",
         {"--house-edge", "x", "--on-balance", "y"},
         "--on-balance: Please enter an integer."},
        {"gap_before_new_bet",
         {"--new-bet", "x", "--histogram-gap", "-1"},
         "--histogram-gap: Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::Refused(RunCli(With(c.args, {"--seed", "1"})), kExitUsage, c.line));
    }
}

TEST(Cli, UsageErrorsExitTwoWithAReason) {
    struct Case {
        const char* name;
        Args args;
        const char* mentions;
    };
    const Case cases[] = {
        {"unknown_option", {"--bets", "5"}, "--bets"},
        {"missing_value", {"--bet"}, "--bet"},
        {"seed_letters", {"--seed", "abc"}, "--seed"},
        {"seed_negative", {"--seed", "-1"}, "--seed"},
        {"seed_too_large", {"--seed", "4294967296"}, "--seed"},
        {"seed_signed", {"--seed", "+5"}, "--seed"},
        {"stray_argument", {"5"}, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_EQ(first.rfind("dravolin-cli: ", 0), 0u) << first;
        EXPECT_NE(first.find(c.mentions), std::string::npos) << first;
    }
}

TEST(Cli, HelpAndVersion) {
    const auto help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--deposit", "--bonus", "--house-edge", "--wr", "--bet", "--simulations",
                               "--histogram-gap", "--range-start", "--range-end", "--new-bet", "--on-balance",
                               "--sticky", "--no-wr-deposit", "--wr-bonus", "--seed", "--json", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const auto version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "dravolin-cli 1.1\n");
}

}  // namespace
}  // namespace dravolin::cli
