/*
 * Tests the `plan` subcommand through the test helpers and checks its JSON, text, CSV and SVG
 * output. The JSON test builds the same search directly with EnumeratePlans, then EvaluatePlans,
 * then RankPlans. It then compares every ranked plan with the tool's row, using PlanFiguresOf and
 * SamePlanFigures. Other tests check that the thread count leaves stdout unchanged and that the
 * printed best plan runs as a command. They also check which offers mention halfway groups, the
 * exact wording of usage errors, and the counts of rows and SVG elements in the exports.
 */
#include "CliSupport.h"

#include "plan/BetPlanner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QString>
#include <QXmlStreamReader>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dravolin::cli {
namespace {

using test::Args;
using test::RunCli;
using test::RunCliJson;
using test::With;

// A small offer: 1,000 dollars of wagering from 100.
const Args kOffer = {"--deposit", "50",       "--bonus",       "50",  "--wr",           "10", "--house-edge",
                     "1.35",      "--sticky", "--max-cashout", "170", "--contribution", "50"};

// A plan as the JSON gives it: a flat plan's switch is null there.
plan::PlanFigures PlanFiguresOf(const nlohmann::ordered_json& json) {
    // A null newBet or onBalance is read as 0 because nlohmann's get<int32_t>() throws on a null
    // value.
    plan::PlanFigures f;
    f.plan = {json["bet"], json["newBet"].is_null() ? 0 : json["newBet"].get<std::int32_t>(),
              json["onBalance"].is_null() ? 0 : json["onBalance"].get<std::int32_t>()};
    f.rounds = json["rounds"];
    f.averageWin = json["averageWin"];
    f.lostPercent = json["lostPercent"];
    f.profitPercent = json["profitPercent"];
    f.cappedPercent = json["cappedPercent"];
    f.averageWagered = json["averageWagered"];
    f.newBetPercent = json["newBetPercent"];
    const auto& p = json["netWinPercentiles"];
    // The braced list fills netWinPercentiles by position, so the keys must stay in order from p10
    // to p90.
    f.netWinPercentiles = {p["p10"], p["p25"], p["p50"], p["p75"], p["p90"]};
    f.frontier = json["frontier"];
    return f;
}

// The options become the planner's request, and the JSON is the planner's ranking of it: the
// counts, and every plan in its place, bit for bit.
TEST(CliPlan, JsonIsThePlannersRanking) {
    // This is the request the offer_options case should produce from kOffer's options; for
    // example, `--bets 1-3,5` expands to {1, 2, 3, 5} and `--sticky` becomes stickyBonus 1.
    plan::PlanRequest offer;
    offer.offer.deposit = 50;
    offer.offer.bonus = 50;
    offer.offer.wagerMultiple = 10;
    offer.offer.houseEdge = 1.35;
    offer.offer.stickyBonus = 1;
    offer.terms = {.contributionPercent = 50, .maxCashout = 170};
    offer.bets = {1, 2, 3, 5};
    offer.newBets = {1, 4};
    offer.onBalances = {104, 110};
    // Only the max bet and the three lists differ from a default request. Two cases share it,
    // differing only in objective and bust limit.
    plan::PlanRequest maxBet;
    maxBet.terms.maxBet = 3;
    maxBet.bets = {1, 2, 3, 4};
    maxBet.newBets = {1, 2};
    maxBet.onBalances = {202, 204};
    const Args maxBetArgs = {"--bets", "1-4", "--new-bets", "1,2", "--on-balances", "202,204", "--max-bet", "3"};
    struct Case {
        const char* name;
        Args args;
        // A reference is enough: both requests are locals of this test and outlive the loop.
        const plan::PlanRequest& request;
        plan::Objective objective;
        std::optional<double> maxBust;
    };
    const Case cases[] = {
        {"offer_options", With(kOffer, {"--bets", "1-3,5", "--new-bets", "1,4", "--on-balances", "104,110"}), offer,
         plan::Objective::kAverageWin, std::nullopt},
        {"profit_max_bust_max_bet", With(maxBetArgs, {"--objective", "profit", "--max-bust", "40"}), maxBet,
         plan::Objective::kProfit, 40.0},
        // Some of these plans bust more often than this: the limit leaves them out.
        {"median_low_max_bust", With(maxBetArgs, {"--objective", "median", "--max-bust", "10"}), maxBet,
         plan::Objective::kMedian, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = RunCliJson(With(With({"plan"}, c.args), {"--json"}));
        // std::get throws bad_variant_access if EnumeratePlans returned its other alternative,
        // which fails the case instead of comparing against nothing.
        const auto set = std::get<plan::PlanSet>(plan::EnumeratePlans(c.request));
        const plan::SearchResult search = plan::EvaluatePlans(c.request, set, {});
        const plan::Ranking ranking = plan::RankPlans(search.plans, c.objective, c.maxBust);
        // `evaluated` counts every evaluated plan, while `plans` holds only the ranked ones.
        // `plans` can be shorter when the bust limit leaves plans out.
        EXPECT_EQ(doc["evaluated"], search.plans.size());
        EXPECT_EQ(doc["leftOut"], set.leftOut);
        EXPECT_EQ(doc["aboveMaxBust"], ranking.aboveMaxBust);
        // ASSERT ends this case before the loop could index past the end of either list.
        ASSERT_EQ(doc["plans"].size(), ranking.plans.size());
        for (std::size_t i = 0; i < ranking.plans.size(); ++i) {
            // Position matters: the JSON's i-th row must be the ranking's i-th plan.
            EXPECT_PRED2(test::SamePlanFigures, PlanFiguresOf(doc["plans"][i]), ranking.plans[i]);
        }
    }
}

TEST(CliPlan, JsonNamesTheSearchAndLeavesAFlatPlansSwitchNull) {
    const auto doc = RunCliJson({"plan", "--bets", "1-4", "--new-bets", "1,2", "--on-balances", "202,204",
                                 "--objective", "profit", "--max-bust", "40", "--max-bet", "3", "--json"});
    EXPECT_EQ(doc["objective"], "profit");
    EXPECT_EQ(doc["maxBustPercent"], 40.0);
    EXPECT_EQ(doc["offer"]["maxBet"], 3);
    // The loop checks nothing when no flat plan is ranked, so the test also demands that at least
    // one is seen.
    bool flatSeen = false;
    for (const auto& p : doc["plans"]) {
        if (p["newBet"].is_null()) {
            flatSeen = true;
            EXPECT_TRUE(p["onBalance"].is_null());
        }
    }
    EXPECT_TRUE(flatSeen);
}

TEST(CliPlan, ThreadsChangeNothing) {
    const Args args = {"plan", "--bets", "1-8", "--new-bets", "1-3", "--on-balances", "200-240/5", "--json"};
    // The outputs are compared as raw bytes, so neither ranking nor figures may depend on how the
    // work is split among threads.
    const auto one = RunCli(With(args, {"--threads", "1"}));
    const auto two = RunCli(With(args, {"--threads", "2"}));
    const auto seven = RunCli(With(args, {"--threads", "7"}));
    // Only the first run's status is asserted; a failing second or third run shows up as output
    // that differs.
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(two.out, one.out);
    EXPECT_EQ(seven.out, one.out);
}

TEST(CliPlan, TextShowsTheTopPlansAndTheBestAsACommand) {
    // 250 is off the lattices of bets 3 and 4 from 200: their switches are left out. Bet 1's switch
    // to 1 is its flat plan, listed once.
    const auto r =
        RunCli({"plan", "--bets", "1-5", "--new-bets", "1", "--on-balances", "250", "--top", "3", "--bet", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& out = r.out;
    // rfind(…, 0) is 0 only when out begins with this header. Bets 1-5 give 5 flat plans.
    // Switching to 1 at 250 adds plans for bets 2 and 5. Bets 3 and 4 are left out, and bet 1's
    // switch is its flat plan. That makes 7 evaluated and 2 left out.
    EXPECT_EQ(
        out.rfind("Offer: deposit $100, bonus $100, house edge 0.5%, WR 30x D+B; halfway groups of 10000 players\n"
                  "Plans: 7 evaluated, 2 left out (switch balance off the bet's steps: 2); ranked by average win\n"
                  "The top 3, frontier plans marked *:\n\n"
                  "  rank  bet  new bet  on balance  avg win $  bust %  profit %  P10 $  P50 $  P90 $  wagered $\n",
                  0),
        0u)
        << out;
    // Three rows, then the best plan as a command that gives its figures.
    const std::size_t best = out.find("\nBest plan: dravolin-cli ");
    ASSERT_NE(best, std::string::npos);
    // 25 is the length of "\nBest plan: dravolin-cli ", so command holds the arguments after the
    // program name, up to the end of that line.
    const std::string command = out.substr(best + 25, out.find('\n', best + 1) - best - 25);
    Args args;
    // Splits on single spaces; the last token ends at command.size(), which moves at past the end
    // and stops the loop.
    for (std::size_t at = 0; at <= command.size();) {
        const std::size_t space = std::min(command.find(' ', at), command.size());
        args.push_back(command.substr(at, space - at));
        at = space + 1;
    }
    // A fixed seed and 10 simulations keep the replay short; the command must parse as a run of
    // the tool.
    const auto run = RunCli(With(args, {"--seed", "1", "--simulations", "10"}));
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_NE(run.out.find("Net Win P50 ($): "), std::string::npos);
    // `--bet 2` makes the text report where the user's own plan ranks.
    EXPECT_NE(out.find("\nYour plan (bet $2): rank "), std::string::npos);
}

// Only the even game's plans without a parachute bonus have the halfway rule to weigh.
TEST(CliPlan, OfferNamesHalfwayGroupsOnlyWherePlansHaveThem) {
    const struct {
        Args options;
        bool halfway;
    } cases[] = {
        {{}, true},
        {{"--games", "even,roulette-eu-red"}, true},
        {{"--game", "roulette-eu-red"}, false},
        {{"--parachute"}, false},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(With({"plan", "--bets", "1,2"}, c.options));
        ASSERT_EQ(r.status, 0) << r.err;
        // Only the first line, the offer line, is checked.
        const std::string offer = r.out.substr(0, r.out.find('\n'));
        EXPECT_EQ(offer.find("; halfway groups of 10000 players") != std::string::npos, c.halfway) << offer;
    }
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
        {"half_a_switch",
         {"--bets", "1", "--new-bets", "2"},
         "--new-bets: give --new-bets and --on-balances together, or neither for flat bets only"},
        {"max_bust", {"--bets", "1", "--max-bust", "120"}, "--max-bust: Please enter a percent from 0 to 100."},
        {"top", {"--bets", "1", "--top", "0"}, "--top: Please enter a positive integer."},
        {"objective", {"--bets", "1", "--objective", "mean"}, "--objective: expected ev, profit or median, got 'mean'"},
        {"field", {"--bets", "1", "--deposit", "-5"}, "--deposit: Please enter a positive integer."},
        {"no_players",
         {"--bets", "1", "--simulations", "0"},
         "--simulations: the planner weighs its halfway groups by a count of at least 1"},
        {"too_many",
         {"--bets", "1-1000", "--new-bets", "1-1000", "--on-balances", "1-1000"},
         "--bets, --new-bets, --on-balances: these lists make more than the 1000000 plans a search takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs as `plan <args>` and must be refused with the usage exit code and exactly
        // this line.
        EXPECT_TRUE(test::Refused(RunCli(With({"plan"}, c.args)), kExitUsage, c.line));
    }
    const auto missing = RunCli({"plan"});
    EXPECT_EQ(missing.status, kExitUsage);
    // Without --bets the message is matched as a substring, since the rest of it is not fixed
    // here.
    EXPECT_NE(missing.err.find("--bets is required"), std::string::npos) << missing.err;
}

TEST(CliPlan, ExportsEveryPlanAsCsvAndAChart) {
    const Args args = {"plan", "--bets", "1-6", "--new-bets", "1,2", "--on-balances", "210,220", "--bet", "3"};
    const auto csv = RunCli(With(args, {"--csv", "-"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto doc = RunCliJson(With(args, {"--json"}));
    const std::size_t plans = doc["plans"].size();
    // The CSV has a header plus one line per plan, so 10 ranked plans would give 11 newlines. The
    // plan count comes from the JSON run with the same arguments.
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.out.begin(), csv.out.end(), '\n')), plans + 1);
    EXPECT_EQ(csv.out.rfind("rank,bet,newBet,onBalance,rounds,averageWin,", 0), 0u);

    const auto svg = RunCli(With(args, {"--svg", "-"}));
    ASSERT_EQ(svg.status, 0) << svg.err;
    // Every plan a dot with its tooltip; the best and the own plan ringed; the frontier a line.
    QXmlStreamReader xml(QString::fromStdString(svg.out));
    std::size_t dots = 0, rings = 0, frontiers = 0;
    while (!xml.atEnd()) {
        // Only start tags are counted; end tags and text are skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QStringLiteral("circle")) {
            // A circle of radius 7 counts as a ring whatever else it has. Other circles count as
            // dots only if they carry a cy attribute.
            if (xml.attributes().value("r") == QStringLiteral("7"))
                ++rings;
            else if (xml.attributes().hasAttribute("cy"))
                ++dots;
        }
        if (xml.name() == QStringLiteral("polyline") && xml.attributes().value("class") == QStringLiteral("frontier")) {
            ++frontiers;
        }
    }
    // A parse error would end the loop early and leave the counts short, so well-formedness is
    // checked before them.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(dots, plans + 2);  // and the legend's two markers
    EXPECT_EQ(rings, 2u + 2u);   // best and own, and their legend entries
    EXPECT_EQ(frontiers, 1u);
}

}  // namespace
}  // namespace dravolin::cli
