#include "CliSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QString>
#include <QXmlStreamReader>

#include <cmath>
#include <string>
#include <vector>

namespace dravolin::cli {
namespace {

using test::Args;
using test::RunCli;
using test::RunCliJson;
using test::With;

// A small offer: 1,000 dollars of wagering from 100.
const Args kOffer = {"--deposit", "50", "--bonus", "50", "--wr", "10", "--house-edge", "1.35", "--sticky",
                     "--max-cashout", "170", "--contribution", "50"};

void ExpectSame(const nlohmann::ordered_json& planned, const nlohmann::ordered_json& exact, const char* key) {
    if (exact.is_null()) {
        EXPECT_TRUE(planned.is_null()) << key;
        return;
    }
    const double e = exact.get<double>();
    EXPECT_NEAR(planned.get<double>(), e, 1e-12 * std::max(1.0, std::abs(e))) << key;
}

// Each plan's figures are those of a run of dravolin-cli --exact with the same inputs.
TEST(CliPlan, FiguresAreThoseOfTheExactRun) {
    const auto doc = RunCliJson(
        With({"plan"}, With(kOffer, {"--bets", "1-3,5", "--new-bets", "1,4", "--on-balances", "104,110", "--json"})));
    ASSERT_FALSE(doc["plans"].empty());
    for (const auto& plan : doc["plans"]) {
        Args run = With(kOffer, {"--seed", "1", "--simulations", "1", "--exact", "--json", "--bet",
                                 std::to_string(plan["bet"].get<int>())});
        if (!plan["newBet"].is_null()) {
            run = With(run, {"--new-bet", std::to_string(plan["newBet"].get<int>()), "--on-balance",
                             std::to_string(plan["onBalance"].get<int>())});
        }
        SCOPED_TRACE(plan.dump());
        // The halfway weighting follows --simulations: the default 10,000 in both.
        run[std::find(run.begin(), run.end(), "--simulations") - run.begin() + 1] = "10000";
        const auto r = RunCliJson(run);
        const auto exact = r["exact"];
        for (const char* key : {"averageWin", "lostPercent", "profitPercent", "cappedPercent", "averageWagered",
                                "newBetPercent"}) {
            ExpectSame(plan[key], exact[key], key);
        }
        EXPECT_EQ(plan["netWinPercentiles"], exact["netWinPercentiles"]);
        EXPECT_EQ(plan["rounds"], r["results"]["rounds"]);
    }
}

TEST(CliPlan, JsonListsEveryPlanByTheObjective) {
    const auto doc = RunCliJson({"plan", "--bets", "1-4", "--new-bets", "1,2", "--on-balances", "202,204",
                                 "--objective", "profit", "--max-bust", "40", "--max-bet", "3", "--json"});
    EXPECT_EQ(doc["objective"], "profit");
    EXPECT_EQ(doc["maxBustPercent"], 40.0);
    EXPECT_EQ(doc["offer"]["maxBet"], 3);
    // Bet 4 is over the max bet: its flat plan and four switches are left out; so is 3's.
    EXPECT_EQ(doc["leftOut"], 5 + 4);
    const auto& plans = doc["plans"];
    EXPECT_EQ(doc["evaluated"].get<std::size_t>(), plans.size() + doc["aboveMaxBust"].get<std::size_t>());
    for (std::size_t i = 1; i < plans.size(); ++i) {
        EXPECT_GE(plans[i - 1]["profitPercent"].get<double>(), plans[i]["profitPercent"].get<double>());
        EXPECT_LE(plans[i]["lostPercent"].get<double>(), 40.0);
    }
    bool flatSeen = false;
    for (const auto& p : plans) {
        if (p["newBet"].is_null()) {
            flatSeen = true;
            EXPECT_TRUE(p["onBalance"].is_null());
        }
    }
    EXPECT_TRUE(flatSeen);
}

TEST(CliPlan, ThreadsChangeNothing) {
    const Args args = {"plan", "--bets", "1-8", "--new-bets", "1-3", "--on-balances", "200-240/5", "--json"};
    const auto one = RunCli(With(args, {"--threads", "1"}));
    const auto two = RunCli(With(args, {"--threads", "2"}));
    const auto seven = RunCli(With(args, {"--threads", "7"}));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(two.out, one.out);
    EXPECT_EQ(seven.out, one.out);
}

TEST(CliPlan, TextShowsTheTopPlansAndTheBestAsACommand) {
    // 250 is off the lattices of bets 3 and 4 from 200: their switches are left out. Bet 1's switch
    // to 1 is its flat plan, listed once.
    const auto r = RunCli({"plan", "--bets", "1-5", "--new-bets", "1", "--on-balances", "250", "--top", "3", "--bet", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& out = r.out;
    EXPECT_EQ(out.rfind("Offer: deposit $100, bonus $100, house edge 0.5%, WR 30x D+B; halfway groups of 10000 players\n"
                        "Plans: 7 evaluated, 2 left out (switch balance off the bet's steps: 2); ranked by average win\n"
                        "The top 3, frontier plans marked *:\n\n"
                        "  rank  bet  new bet  on balance  avg win $  bust %  profit %  P10 $  P50 $  P90 $  wagered $\n",
                        0),
              0u)
        << out;
    // Three rows, then the best plan as a command that gives its figures.
    const std::size_t best = out.find("\nBest plan: dravolin-cli ");
    ASSERT_NE(best, std::string::npos);
    const std::string command = out.substr(best + 25, out.find('\n', best + 1) - best - 25);
    Args args;
    for (std::size_t at = 0; at <= command.size();) {
        const std::size_t space = std::min(command.find(' ', at), command.size());
        args.push_back(command.substr(at, space - at));
        at = space + 1;
    }
    const auto run = RunCli(With(args, {"--seed", "1", "--simulations", "10"}));
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_NE(run.out.find("Net Win P50 ($): "), std::string::npos);
    EXPECT_NE(out.find("\nYour plan (bet $2): rank "), std::string::npos);
}

TEST(CliPlan, UsageErrorsNameTheirOption) {
    struct Case {
        const char* name;
        Args args;
        std::string line;
    };
    const Case cases[] = {
        {"list_word", {"--bets", "x"}, "--bets: expected a list such as 1,2,5 or 1-200 or 10-100/10, got 'x'"},
        {"list_backwards", {"--bets", "5-1"}, "--bets: the range '5-1' runs backwards"},
        {"list_zero", {"--bets", "1", "--new-bets", "0", "--on-balances", "200"}, "--new-bets: 0 in '0' is below 1"},
        {"half_a_switch", {"--bets", "1", "--new-bets", "2"},
         "--new-bets: give --new-bets and --on-balances together, or neither for flat bets only"},
        {"max_bust", {"--bets", "1", "--max-bust", "120"}, "--max-bust: Please enter a percent from 0 to 100."},
        {"top", {"--bets", "1", "--top", "0"}, "--top: Please enter a positive integer."},
        {"objective", {"--bets", "1", "--objective", "mean"}, "--objective: expected ev, profit or median, got 'mean'"},
        {"field", {"--bets", "1", "--deposit", "-5"}, "--deposit: Please enter a positive integer."},
        {"no_players", {"--bets", "1", "--simulations", "0"},
         "--simulations: the planner weighs its halfway groups by a count of at least 1"},
        {"too_many", {"--bets", "1-1000", "--new-bets", "1-1000", "--on-balances", "1-1000"},
         "--bets, --new-bets, --on-balances: these lists make more than the 1000000 plans a search takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::Refused(RunCli(With({"plan"}, c.args)), kExitUsage, c.line));
    }
    const auto missing = RunCli({"plan"});
    EXPECT_EQ(missing.status, kExitUsage);
    EXPECT_NE(missing.err.find("--bets is required"), std::string::npos) << missing.err;
}

TEST(CliPlan, ExportsEveryPlanAsCsvAndAChart) {
    const Args args = {"plan", "--bets", "1-6", "--new-bets", "1,2", "--on-balances", "210,220", "--bet", "3"};
    const auto csv = RunCli(With(args, {"--csv", "-"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto doc = RunCliJson(With(args, {"--json"}));
    const std::size_t plans = doc["plans"].size();
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.out.begin(), csv.out.end(), '\n')), plans + 1);
    EXPECT_EQ(csv.out.rfind("rank,bet,newBet,onBalance,rounds,averageWin,", 0), 0u);

    const auto svg = RunCli(With(args, {"--svg", "-"}));
    ASSERT_EQ(svg.status, 0) << svg.err;
    // Every plan a dot with its tooltip; the best and the own plan ringed; the frontier a line.
    QXmlStreamReader xml(QString::fromStdString(svg.out));
    std::size_t dots = 0, rings = 0, frontiers = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QStringLiteral("circle")) {
            if (xml.attributes().value("r") == QStringLiteral("7")) ++rings;
            else if (xml.attributes().hasAttribute("cy")) ++dots;
        }
        if (xml.name() == QStringLiteral("polyline") && xml.attributes().value("class") == QStringLiteral("frontier")) {
            ++frontiers;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(dots, plans + 2);   // and the legend's two markers
    EXPECT_EQ(rings, 2u + 2u);    // best and own, and their legend entries
    EXPECT_EQ(frontiers, 1u);
}

}  // namespace
}  // namespace dravolin::cli
