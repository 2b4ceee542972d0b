// The parachute bonus and cashback on the command line: what is refused, the lines and keys they add,
// and figures that are the engine's own.

#include "CliSupport.h"
#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "sim/OfferTerms.h"
#include "sim/RunRules.h"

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

// The offer's figures as the JSON gives them: a mode's own only while it is on, 0 otherwise.
sim::OfferFigures OfferFiguresOf(const nlohmann::ordered_json& json) {
    const auto optional = [&](const char* key) { return json.contains(key) ? json[key].get<double>() : 0.0; };
    return {json.at("profitPercent"),     json.at("cappedPercent"),       json.at("averageWagered"),
            optional("withdrawnPercent"), optional("bonusPlayedPercent"), optional("averageCashback")};
}

TEST(CliBonusMode, RefusesWhatTheModesForbid) {
    struct Case {
        const char* name;
        Args args;
        std::string option;  // the option the refusal names; empty: accepted
    };
    const Case cases[] = {
        {"parachute_sticky", {"--parachute", "--sticky"}, "--parachute"},
        {"cash_out_at_deposit", {"--parachute", "--cash-out-at", "100"}, "--cash-out-at"},
        {"cash_out_below_deposit", {"--parachute", "--cash-out-at", "50"}, "--cash-out-at"},
        {"cash_out_below_a_larger_deposit",
         {"--parachute", "--deposit", "300", "--cash-out-at", "250"},
         "--cash-out-at"},
        {"cash_out_above_deposit", {"--parachute", "--cash-out-at", "101"}, ""},
        {"cash_out_never", {"--parachute", "--cash-out-at", "0"}, ""},
        {"cash_bet_above_max_bet", {"--parachute", "--cash-bet", "6", "--max-bet", "5"}, "--cash-bet"},
        {"cash_bet_at_max_bet", {"--parachute", "--cash-bet", "5", "--max-bet", "5"}, ""},
        {"cashback_above_full", {"--cashback", "101"}, "--cashback"},
        {"cashback_full", {"--cashback", "100"}, ""},
        {"cashback_sticky", {"--cashback", "30", "--cashback-max", "20", "--sticky"}, ""},
        {"plan_cash_bets_without_parachute", {"plan", "--bets", "1-2", "--cash-bets", "1-3"}, "--cash-bets"},
        {"plan_cash_bets_with_parachute", {"plan", "--bets", "1-2", "--cash-bets", "1-3", "--parachute"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool plan = c.args.front() == "plan";
        const auto r = RunCli(With(c.args, plan ? Args{"--top", "1"} : Args{"--seed", "1", "--simulations", "50"}));
        if (c.option.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            continue;
        }
        EXPECT_EQ(r.status, kExitUsage);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("dravolin-cli: " + c.option + ": ", 0), 0u) << r.err;
    }
}

// The line after `label` in `out` from `from` on, or npos.
std::size_t LineOf(const std::string& out, const std::string& label, std::size_t from = 0) {
    const std::size_t at = out.find("\n" + label, from);
    return at == std::string::npos ? std::string::npos : at + 1;
}

TEST(CliBonusMode, FiguresShowTheLinesOfTheModesOn) {
    struct Case {
        const char* name;
        Args args;
        bool parachute;
        bool cashback;
    };
    const Case cases[] = {
        {"neither", {}, false, false},
        {"parachute", {"--parachute", "--cash-bet", "10", "--cash-out-at", "200"}, true, false},
        {"parachute_defaults", {"--parachute"}, true, false},
        {"cashback", {"--cashback", "20", "--cashback-max", "15"}, false, true},
        {"both", {"--parachute", "--cash-bet", "10", "--cash-out-at", "200", "--cashback", "20"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunCli(With(c.args, {"--seed", "1", "--simulations", "300", "--figures", "--exact"}));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::size_t exact = r.out.find("Exact (independent rounds");
        ASSERT_NE(exact, std::string::npos);
        // Each section shows the lines after Wagered, in this order.
        for (const std::size_t from : {std::size_t{0}, exact}) {
            SCOPED_TRACE(from == 0 ? "run" : "exact");
            std::size_t line = LineOf(r.out, "Wagered ($): ", from);
            ASSERT_NE(line, std::string::npos);
            std::vector<std::string> labels;
            if (c.parachute) labels.insert(labels.end(), {"Withdrawn (%): ", "Bonus Played (%): "});
            if (c.cashback) labels.push_back("Cashback ($): ");
            for (const std::string& label : labels) {
                line = r.out.find('\n', line) + 1;
                EXPECT_EQ(r.out.compare(line, label.size(), label), 0) << label;
            }
            const std::size_t end = from == 0 ? exact : r.out.size();
            EXPECT_EQ(LineOf(r.out, "Withdrawn (%): ", from) < end, c.parachute);
            EXPECT_EQ(LineOf(r.out, "Bonus Played (%): ", from) < end, c.parachute);
            EXPECT_EQ(LineOf(r.out, "Cashback ($): ", from) < end, c.cashback);
        }
        // Without --figures none of them.
        const auto plain = RunCli(With(c.args, {"--seed", "1", "--simulations", "300"}));
        EXPECT_EQ(plain.out.find("Withdrawn"), std::string::npos);
        EXPECT_EQ(plain.out.find("Cashback"), std::string::npos);
    }
}

TEST(CliBonusMode, JsonTermsNameTheModesOnlyWhenOn) {
    const std::vector<std::string> plainTerms = {"contributionPercent", "maxCashout", "maxBet"};
    const std::vector<std::string> modeTerms = {"contributionPercent", "maxCashout", "maxBet",
                                                "bonusMode",           "cashBet",    "cashOutAt",
                                                "cashbackPercent",     "cashbackMax"};
    struct Case {
        const char* name;
        Args args;
        std::vector<std::string> terms;
    };
    const Case cases[] = {
        {"neither", {}, plainTerms},
        // A limit without the cashback it limits changes nothing.
        {"stray_limit", {"--cashback-max", "9"}, plainTerms},
        {"parachute", {"--parachute", "--cash-bet", "10", "--cash-out-at", "200"}, modeTerms},
        {"cashback", {"--cashback", "20"}, modeTerms},
    };
    const auto plain = RunCli({"--seed", "3", "--simulations", "200", "--json", "--figures"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunCli(With(c.args, {"--seed", "3", "--simulations", "200", "--json", "--figures"}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(KeysOf(nlohmann::ordered_json::parse(r.out)["terms"]), c.terms);
        if (c.terms == plainTerms) {
            EXPECT_EQ(r.out, plain.out);
        }
    }
    const auto parachute = RunCliJson({"--seed", "3", "--simulations", "200", "--json", "--parachute", "--cash-bet",
                                       "10", "--cash-out-at", "200", "--cashback", "20", "--cashback-max", "15"});
    EXPECT_EQ(parachute["terms"]["bonusMode"], "parachute");
    EXPECT_EQ(parachute["terms"]["cashBet"], 10);
    EXPECT_EQ(parachute["terms"]["cashOutAt"], 200);
    EXPECT_EQ(parachute["terms"]["cashbackPercent"], 20);
    EXPECT_EQ(parachute["terms"]["cashbackMax"], 15);
}

// The figures the command line prints are the engine's run of the same inputs and seed.
TEST(CliBonusMode, JsonFiguresAreTheRunsOwn) {
    struct Case {
        const char* name;
        Args args;
        sim::OfferTerms terms;
    };
    const Case cases[] = {
        {"parachute",
         {"--parachute", "--cash-bet", "10", "--cash-out-at", "200"},
         {.bonusMode = sim::BonusMode::kParachute, .cashBet = 10, .cashOutAt = 200}},
        {"cashback", {"--cashback", "20", "--cashback-max", "15"}, {.cashbackPercent = 20, .cashbackMax = 15}},
        {"both",
         {"--parachute", "--cash-bet", "20", "--cash-out-at", "150", "--cashback", "30"},
         {.bonusMode = sim::BonusMode::kParachute, .cashBet = 20, .cashOutAt = 150, .cashbackPercent = 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = RunCliJson(With(c.args, {"--seed", "7", "--simulations", "400", "--json", "--figures"}));
        const sim::RunInputs inputs{test::DefaultParams(400), c.terms};
        sim::SimResults results;
        sim::PrepareRun(inputs, results);
        const engine::RunStats stats = engine::RunSimulations({.inputs = inputs, .seed = 7}, results);
        EXPECT_EQ(test::ResultsOf(doc["results"]), results);
        const auto& f = doc["figures"];
        EXPECT_EQ(f.contains("withdrawnPercent"), sim::HasCashPhase(c.terms));
        EXPECT_EQ(f.contains("bonusPlayedPercent"), sim::HasCashPhase(c.terms));
        EXPECT_EQ(f.contains("averageCashback"), c.terms.cashbackPercent != 0);
        EXPECT_EQ(OfferFiguresOf(f), engine::RunOfferFigures(inputs.params, stats));
    }
}

}  // namespace
}  // namespace dravolin::cli
