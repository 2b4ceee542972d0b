#include "CliSupport.h"

#include "plan/BetPlanner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace dravolin::cli {
namespace {

using test::Args;
using test::KeysOf;
using test::RunCli;
using test::RunCliJson;
using test::With;

const Args kTimedRun = {"--seed", "5", "--simulations", "400", "--bet", "10", "--wr", "5"};
const Args kThreeHours = {"--rounds-per-hour", "40", "--hours", "3"};

TEST(CliDeadline, NoneAtZeroChangesNothing) {
    const Args runs[] = {
        With(kTimedRun, {"--exact", "--figures"}),
        With(kTimedRun, {"--json", "--exact"}),
        With(kTimedRun, {"--csv", "-", "--exact"}),
    };
    for (const Args& args : runs) {
        SCOPED_TRACE(args.back());
        const auto plain = RunCli(args);
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(RunCli(With(args, {"--rounds-per-hour", "0", "--hours", "0"})).out, plain.out);
    }
}

TEST(CliDeadline, RefusesHalfADeadlineAndWhatNoAnswerFollows) {
    struct Case {
        const char* name;
        Args args;
        std::string message;
    };
    const Case cases[] = {
        {"rate_alone", {"--rounds-per-hour", "100"}, "--hours: Please enter the hours too: a deadline takes both."},
        {"hours_alone",
         {"--hours", "3"},
         "--rounds-per-hour: Please enter the rounds played an hour too: a deadline takes both."},
        {"rate_zero",
         {"--rounds-per-hour", "0", "--hours", "3"},
         "--rounds-per-hour: Please enter the rounds played an hour too: a deadline takes both."},
        {"hours_text", {"--rounds-per-hour", "100", "--hours", "1.5"}, "--hours: Please enter a positive integer."},
        {"rate_negative",
         {"--rounds-per-hour", "-100", "--hours", "2"},
         "--rounds-per-hour: Please enter a positive integer."},
        {"switch_on_parachute_exactly",
         {"--parachute", "--new-bet", "2", "--on-balance", "150", "--rounds-per-hour", "10", "--hours", "3", "--exact"},
         "--exact: a deadline with a bet switch on a parachute bonus has no exact answer yet; leave out the switch or "
         "the deadline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::Refused(RunCli(With(c.args, {"--seed", "1", "--simulations", "10"})), kExitUsage, c.message));
    }
}

// The deadline's terms and figures come after every other, in the run's figures and the exact
// answer alike, and only with a deadline.
TEST(CliDeadline, JsonGainsTheTermsAndTwoFigures) {
    const auto plain = RunCliJson(With(kTimedRun, {"--json", "--exact"}));
    const auto timed = RunCliJson(With(With(kTimedRun, kThreeHours), {"--json", "--exact"}));
    for (const char* section : {"figures", "exact"}) {
        SCOPED_TRACE(section);
        std::vector<std::string> got = KeysOf(timed[section]);
        const auto at = std::find(got.begin(), got.end(), "hoursPlayed");
        ASSERT_NE(at, got.end());
        ASSERT_NE(at + 1, got.end());
        EXPECT_EQ(at[1], "expiredPercent");
        got.erase(at, at + 2);
        EXPECT_EQ(got, KeysOf(plain[section]));
    }
    EXPECT_EQ(timed["terms"]["roundsPerHour"], 40);
    EXPECT_EQ(timed["terms"]["hours"], 3);
    EXPECT_FALSE(plain["terms"].contains("hours"));
    // 100 rounds owed at $10 (101 in the second half), 120 allowed: nobody is caught.
    EXPECT_EQ(timed["exact"]["expiredPercent"], 0.0);
    EXPECT_NEAR(static_cast<double>(timed["exact"]["averageWin"]), static_cast<double>(plain["exact"]["averageWin"]),
                1e-9);
    const double hours = timed["exact"]["hoursPlayed"];
    EXPECT_NEAR(hours * 40 * 10, static_cast<double>(timed["exact"]["averageWagered"]), 1e-9);
}

TEST(CliDeadline, TextShowsTheFiguresAndTheCaption) {
    const auto r = RunCli(With(With(kTimedRun, {"--rounds-per-hour", "10", "--hours", "3"}), {"--exact", "--figures"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nHours Played: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nExpired (%): "), std::string::npos) << r.out;
    const auto plan = RunCli({"plan", "--bets", "5,10", "--wr", "5", "--rounds-per-hour", "10", "--hours", "3"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_NE(plan.out.find("deadline 3 h at 10 rounds/h"), std::string::npos) << plan.out;
    EXPECT_NE(plan.out.find("  hours  expired %\n"), std::string::npos) << plan.out;
}

// --max-expired leaves out the plans the deadline catches more players of, counted by that reason.
TEST(CliDeadline, MaxExpiredLeavesOutThePlansAboveIt) {
    plan::PlanRequest request;
    request.terms.roundsPerHour = 500;
    request.terms.hours = 3;
    request.bets = {1, 2, 3, 4, 5, 6};
    const auto set = std::get<plan::PlanSet>(plan::EnumeratePlans(request));
    const plan::SearchResult all = plan::EvaluatePlans(request, set, {});
    const double limit = 40.0;
    std::size_t above = 0;
    for (const plan::PlanFigures& f : all.plans) above += f.expiredPercent > limit ? 1 : 0;
    ASSERT_GT(above, 0u);
    ASSERT_LT(above, all.plans.size());

    const auto doc = RunCliJson(
        {"plan", "--bets", "1-6", "--rounds-per-hour", "500", "--hours", "3", "--max-expired", "40", "--json"});
    EXPECT_EQ(doc["maxExpiredPercent"], limit);
    EXPECT_EQ(doc["evaluated"], all.plans.size() - above);
    EXPECT_EQ(doc["leftOut"], all.leftOut + above);
    EXPECT_EQ(doc["leftOutBy"][plan::kAboveMaxExpired], above);
    for (const auto& p : doc["plans"]) {
        EXPECT_LE(static_cast<double>(p["expiredPercent"]), limit);
        EXPECT_GT(static_cast<double>(p["hoursPlayed"]), 0.0);
    }
    EXPECT_FALSE(RunCliJson({"plan", "--bets", "1-2", "--json"}).contains("maxExpiredPercent"));

    const struct {
        const char* name;
        Args args;
        std::string line;
    } refused[] = {
        {"above_full",
         {"--rounds-per-hour", "500", "--hours", "3", "--max-expired", "120"},
         "--max-expired: Please enter a percent from 0 to 100."},
        {"no_deadline",
         {"--max-expired", "20"},
         "--max-expired: give --rounds-per-hour and --hours too: only a deadline expires"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::Refused(RunCli(With({"plan", "--bets", "1"}, c.args)), kExitUsage, c.line));
    }
}

}  // namespace
}  // namespace dravolin::cli
