// dravolin-cli against what a hostile user, or an old archive, hands it: names that are not
// UTF-8, options that would do nothing, inputs at the edge of what an exact answer follows.

#include "CliSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace dravolin::cli {
namespace {

using test::Args;
using test::Refused;
using test::RunCli;

class CliHostileInput : public ::testing::Test, protected test::TempFolder {};

// A game's name comes from its file's name, which an old archive may have left in Latin-1: every
// JSON output writes its bad bytes as U+FFFD instead of stopping.
TEST_F(CliHostileInput, JsonWritesANameThatIsNotUtf8) {
    const std::string file = Write("slot\xe4.csv", "returns,weight\n2,1\n0,1\n");
    const Args outputs[] = {
        {"--game", file, "--seed", "1", "--simulations", "20", "--exact", "--json"},
        {"games", file, "--json"},
        {"plan", "--game", file, "--bets", "1,2", "--json"},
    };
    for (const Args& args : outputs) {
        SCOPED_TRACE(args.front());
        const test::CliResult r = RunCli(args);
        EXPECT_EQ(r.status, kExitOk) << r.err;
        EXPECT_NE(r.out.find("slot\xEF\xBF\xBD"), std::string::npos);
        EXPECT_TRUE(nlohmann::ordered_json::accept(r.out));
    }
}

// An export never writes over the game file the run reads: by its name, another name for it, or a
// symbolic link to it; the file stays as it was.
TEST_F(CliHostileInput, RefusesToExportOntoTheGameFile) {
    const std::string text = "returns,weight\n2,1\n0,1\n";
    const std::string file = Write("g.csv", text);
    ASSERT_EQ(::symlink(file.c_str(), Path("link.csv").c_str()), 0);
    struct Case {
        const char* name;
        Args args;
        const char* line;
    };
    const Case cases[] = {
        {"csv", {"--game", file, "--csv", file}, "--csv and --game name the same file"},
        {"svg", {"--game", file, "--svg", Root().string() + "/./g.csv"}, "--svg and --game name the same file"},
        {"link", {"--game", Path("link.csv"), "--csv", file}, "--csv and --game name the same file"},
        {"plan_csv", {"plan", "--bets", "1", "--game", file, "--csv", file}, "--csv and --game name the same file"},
        {"plan_games",
         {"plan", "--bets", "1", "--games", "even," + file, "--svg", Path("link.csv")},
         "--svg and --games name the same file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Refused(RunCli(c.args), kExitUsage, c.line));
        EXPECT_EQ(test::ReadFile(file), text);
    }
}

// The best plan's command runs as printed: without a house edge beside a paytable, and with a
// file name the shell would split quoted.
TEST_F(CliHostileInput, BestPlanRunsAsPrinted) {
    const std::string spaced = Write("my game's.csv", "returns,weight\n2,1\n0,1\n");
    const Args searches[] = {
        {"plan", "--games", "even,jacks-or-better-9-6", "--house-edge", "1", "--bets", "1-5"},
        {"plan", "--game", spaced, "--bets", "1-3"},
    };
    for (const Args& search : searches) {
        SCOPED_TRACE(search[2]);
        const test::CliResult r = RunCli(search);
        ASSERT_EQ(r.status, kExitOk) << r.err;
        const std::size_t at = r.out.find("Best plan: ");
        ASSERT_NE(at, std::string::npos) << r.out;
        const std::string command = r.out.substr(at + 11, r.out.find('\n', at) - at - 11);
        EXPECT_EQ(test::RunPrintedCommand(command), kExitOk) << command;
    }
}

// A game read from a file is named by its file in a plan, beside a built-in game of its name.
TEST_F(CliHostileInput, PlansTellGamesOfOneNameApart) {
    const std::string fake = Write("fake-even.json", R"({"name": "even", "outcomes": [{"returns": 2, "weight": 1},)"
                                                     R"( {"returns": 0, "weight": 1}]})");
    const test::CliResult r = RunCli({"plan", "--games", "even," + fake, "--bets", "1", "--top", "5"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_NE(r.out.find("  even (fake-even.json)  "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  even  "), std::string::npos) << r.out;
}

// A name with a character XML has no place for leaves every chart well-formed.
TEST_F(CliHostileInput, ChartsStayWellFormedXml) {
    const std::string odd = Write("odd.json",
                                  "{\"name\": \"a\\u0001b\", \"outcomes\": [{\"returns\": 2, \"weight\": 1},"
                                  " {\"returns\": 0, \"weight\": 1}]}");
    const Args charts[] = {
        {"plan", "--game", odd, "--bets", "1-3", "--svg", "-"},
        {"--game", odd, "--seed", "1", "--simulations", "20", "--exact", "--annotate", "--svg", "-"},
    };
    for (const Args& args : charts) {
        SCOPED_TRACE(args.front());
        const test::CliResult r = RunCli(args);
        ASSERT_EQ(r.status, kExitOk) << r.err;
        EXPECT_EQ(r.out.find('\x01'), std::string::npos);
        EXPECT_NE(r.out.find("a\xEF\xBF\xBD"
                             "b"),
                  std::string::npos);
    }
}

// What would be silently ignored is refused, as a usage error.
TEST_F(CliHostileInput, RefusesOptionsThatWouldDoNothing) {
    struct Case {
        const char* name;
        Args args;
        const char* line;
    };
    const Case cases[] = {
        {"empty_game", {"--game", ""}, "--game: give a built-in game's name, a slot or a game file"},
        {"empty_game_plan",
         {"plan", "--bets", "1", "--game", ""},
         "--game: give a built-in game's name, a slot or a game file"},
        {"cash_bet_without_parachute",
         {"--cash-bet", "10"},
         "--cash-bet: give --parachute too: cash bets and lines are a parachute bonus's"},
        {"cash_out_without_parachute",
         {"--cash-out-at", "300"},
         "--cash-out-at: give --parachute too: cash bets and lines are a parachute bonus's"},
        {"cash_out_without_parachute_plan",
         {"plan", "--bets", "1", "--cash-out-at", "0"},
         "--cash-out-at: give --parachute too: cash bets and lines are a parachute bonus's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Refused(RunCli(c.args), kExitUsage, c.line));
    }
    EXPECT_EQ(RunCli({"--parachute", "--cash-bet", "10", "--seed", "1", "--simulations", "10"}).status, kExitOk);
}

// An even game's exact answer follows no balance past 2^31 - 1; it is refused only where a
// balance can get there, not where a cash-out line or a cash bet is merely large.
TEST_F(CliHostileInput, ExactAnswersTheParachutesWhoseBalancesStaySmall) {
    const Args small = {"--parachute", "--exact", "--seed", "1", "--simulations", "10"};
    for (const Args& more : {Args{"--cash-out-at", "4000000000"}, Args{"--cash-bet", "4294967295"}}) {
        SCOPED_TRACE(more.front());
        const test::CliResult r = RunCli(test::With(small, more));
        EXPECT_EQ(r.status, kExitOk) << r.err;
    }
    EXPECT_TRUE(
        Refused(RunCli(test::With(small, {"--deposit", "2000000000", "--bonus", "0", "--wr", "1", "--bet", "1000"})),
                kExitUsage,
                "--exact: a balance or round limit could pass 2147483647, where the even game's count wraps; "
                "an exact answer does not follow it"));
}

// A top prize of 10^12 would need a walk wider than any computer holds: the exact answer refuses it
// in one line, before it allocates, and a plan leaves it out for that reason.
TEST_F(CliHostileInput, RefusesAWalkPastTheMemoryBudget) {
    const std::string file = Write("wide.csv", "returns,weight\n0,1073741823\n1000000000000,1\n");
    EXPECT_TRUE(Refused(RunCli({"--game", file, "--exact", "--simulations", "10", "--csv", Path("out.csv")}),
                        kExitUsage,
                        "--exact: one round can move a balance over 1000000000000 steps of this game's amounts, so "
                        "its walk would hold at least 111759 GiB, more than the 1 GiB an exact answer may use; lower "
                        "the game's top prize, or raise --exact-memory"));
    EXPECT_FALSE(std::filesystem::exists(Path("out.csv")));

    const test::CliResult plan = RunCli({"plan", "--game", file, "--bets", "1,2"});
    EXPECT_EQ(plan.status, kExitOk) << plan.err;
    EXPECT_NE(plan.out.find("2 left out (too large to answer exactly: 2)"), std::string::npos) << plan.out;

    // A budget lowered below what a modest prize needs refuses it the same way.
    const std::string six = Write("six.csv", "returns,weight\n0,1000\n1000000,1\n");
    const test::CliResult small = RunCli({"--game", six, "--exact", "--simulations", "10", "--exact-memory", "64"});
    EXPECT_EQ(small.status, kExitUsage);
    EXPECT_NE(small.err.find("more than the 64 MiB an exact answer may use"), std::string::npos) << small.err;
    EXPECT_TRUE(
        Refused(RunCli({"--exact-memory", "0"}), kExitUsage, "--exact-memory: Please enter a positive number of MiB."));
}

}  // namespace
}  // namespace dravolin::cli
