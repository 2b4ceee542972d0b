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
using test::With;

TEST(CliTerms, AtTheirDefaultsChangeNothing) {
    const Args runs[] = {
        {"--seed", "3", "--simulations", "500"},
        {"--seed", "3", "--simulations", "500", "--exact", "--errors", "--figures"},
        {"--seed", "9", "--simulations", "300", "--new-bet", "2", "--on-balance", "250", "--sticky", "--json",
         "--exact"},
        {"--seed", "4", "--simulations", "200", "--csv", "-", "--exact"},
        {"--seed", "4", "--simulations", "200", "--svg", "-"},
    };
    for (const Args& args : runs) {
        SCOPED_TRACE(args.back());
        const auto plain = RunCli(args);
        const auto withTerms = RunCli(With(args, {"--contribution=100", "--max-cashout=0", "--max-bet=0"}));
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(withTerms.status, 0);
        EXPECT_EQ(withTerms.out, plain.out);
    }
}

TEST(CliTerms, RefuseWhatTheOfferForbids) {
    struct Case {
        const char* name;
        Args args;
        std::string message;
    };
    const Case cases[] = {
        {"no_contribution", {"--contribution", "0"}, "--contribution: Please enter a whole percent from 1 to 100."},
        {"above_full", {"--contribution", "101"}, "--contribution: Please enter a whole percent from 1 to 100."},
        {"contribution_text", {"--contribution", "20%"}, "--contribution: Please enter a positive integer."},
        {"negative_cap", {"--max-cashout", "-1"}, "--max-cashout: Please enter a positive integer."},
        {"max_bet_text", {"--max-bet", "five"}, "--max-bet: Please enter a positive integer."},
        {"bet_above_max", {"--bet", "6", "--max-bet", "5"}, "--bet: The offer's max bet is 5."},
        {"new_bet_above_max",
         {"--new-bet", "10", "--on-balance", "300", "--max-bet", "5"},
         "--new-bet: The offer's max bet is 5."},
        {"rounds_beyond_a_count",
         {"--wr", "4000000", "--contribution", "30"},
         "--contribution: At 30 % the wagering takes 2666666666 rounds, more than the 2147483647 a run "
         "can count."},
        // A calculator field is judged before the terms.
        {"field_first", {"--contribution", "0", "--bet", "x"}, "--bet: Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::Refused(RunCli(With(c.args, {"--seed", "1", "--simulations", "10"})), kExitUsage, c.message));
    }
    // A switch that is off bets nothing above the limit.
    EXPECT_EQ(RunCli({"--seed", "1", "--simulations", "10", "--new-bet", "10", "--max-bet", "5"}).status, 0);
}

TEST(CliTerms, FiguresFollowTheSixLinesInBothSections) {
    const auto r = RunCli({"--seed", "2", "--simulations", "400", "--contribution", "20", "--max-cashout", "500",
                           "--exact", "--figures"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& out = r.out;
    const auto lineAfter = [&](std::size_t from, const std::string& start) {
        const std::size_t at = out.find("\n" + start, from);
        return at == std::string::npos ? std::string::npos : at + 1;
    };
    const std::size_t newBetSets = lineAfter(0, "New Bet Sets (%): ");
    ASSERT_NE(newBetSets, std::string::npos);
    const std::size_t profit = out.find('\n', newBetSets) + 1;
    EXPECT_EQ(out.compare(profit, 12, "Profit (%): "), 0);
    const std::size_t capped = out.find('\n', profit) + 1;
    EXPECT_EQ(out.compare(capped, 12, "Capped (%): "), 0);
    const std::size_t wagered = out.find('\n', capped) + 1;
    EXPECT_EQ(out.compare(wagered, 13, "Wagered ($): "), 0);
    EXPECT_EQ(out[out.find('\n', wagered) + 1], '\n');  // then the report

    const std::size_t exact = out.find("Exact (independent rounds");
    ASSERT_NE(exact, std::string::npos);
    std::size_t line = lineAfter(exact, "SD of Net Win ($): ");
    for (const char* label : {"Profit (%): ", "Capped (%): ", "Wagered ($): ", "Net Win P10 ($): ", "Net Win P25 ($): ",
                              "Net Win P50 ($): ", "Net Win P75 ($): ", "Net Win P90 ($): ", "Wagering Cost ($): "}) {
        SCOPED_TRACE(label);
        line = out.find('\n', line) + 1;
        EXPECT_EQ(out.compare(line, std::string(label).size(), label), 0);
    }
    EXPECT_NE(out.find("Rounds: 30000\n"), std::string::npos);
    // Without --figures neither section has them.
    const auto plain = RunCli({"--seed", "2", "--simulations", "400", "--exact"});
    EXPECT_EQ(plain.out.find("Profit"), std::string::npos);
}

TEST(CliTerms, JsonCarriesTermsAndFigures) {
    const auto doc = test::RunCliJson({"--seed", "2", "--simulations", "400", "--contribution", "20", "--max-cashout",
                                       "500", "--max-bet", "5", "--exact", "--json"});
    EXPECT_EQ(KeysOf(doc), (std::vector<std::string>{"seed", "params", "terms", "game", "results", "figures",
                                                     "standardErrors", "standardErrorsValid", "exact", "report"}));
    EXPECT_EQ(doc["terms"], nlohmann::ordered_json::parse(R"({"contributionPercent":20,"maxCashout":500,"maxBet":5})"));
    EXPECT_EQ(KeysOf(doc["figures"]), (std::vector<std::string>{"profitPercent", "cappedPercent", "averageWagered"}));
    EXPECT_EQ(doc["results"]["rounds"], 30000);
    const auto& exact = doc["exact"];
    for (const char* key : {"profitPercent", "cappedPercent", "averageWagered", "wageringCost"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(exact[key].is_number_float());
    }
    EXPECT_EQ(KeysOf(exact["netWinPercentiles"]), (std::vector<std::string>{"p10", "p25", "p50", "p75", "p90"}));
    // Everyone stops with at most the cap: no net win above it less the deposit.
    EXPECT_LE(exact["netWinPercentiles"]["p90"].get<double>(), 400.0);
    EXPECT_GT(exact["cappedPercent"].get<double>(), 0.0);
    EXPECT_NEAR(exact["wageringCost"].get<double>(),
                (1 - 2 * exact["winProbability"].get<double>()) * exact["averageWagered"].get<double>(), 1e-9);
}

TEST(CliTerms, HelpGroupsThem) {
    const auto r = RunCli({"--help"});
    const std::size_t group = r.out.find("Offer terms:");
    ASSERT_NE(group, std::string::npos);
    for (const char* option : {"--contribution", "--max-cashout", "--max-bet"}) {
        EXPECT_GT(r.out.find(option), group) << option;
    }
}

}  // namespace
}  // namespace dravolin::cli
