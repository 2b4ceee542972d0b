// dravolin-cli and its games: choosing one with --game, listing them with `games`, and the game a
// run names in its JSON.

#include "CliSupport.h"
#include "TestSupport.h"

#include "cli/Cli.h"
#include "engine/Engine.h"
#include "game/BuiltInGames.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/RunRules.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

namespace dravolin::cli {
namespace {

using test::Args;
using test::KeysOf;
using test::RunCli;
using test::RunCliJson;
using test::With;

// The built-in games in the order the text and JSON listings must give them; the free-spins tests
// expect the same order in their error.
constexpr const char* kBuiltInNames[] = {"even",
                                         "roulette-eu-straight",
                                         "roulette-eu-dozen",
                                         "roulette-eu-red",
                                         "roulette-us-straight",
                                         "roulette-us-red",
                                         "jacks-or-better-9-6",
                                         "jacks-or-better-9-5",
                                         "jacks-or-better-8-5",
                                         "jacks-or-better-7-5",
                                         "tens-or-better-6-5",
                                         "bonus-poker-8-5",
                                         "bonus-poker-7-5",
                                         "bonus-poker-deluxe-9-6",
                                         "double-bonus-10-7",
                                         "double-double-bonus-10-6",
                                         "double-double-bonus-9-6",
                                         "triple-double-bonus-9-7",
                                         "deuces-wild-full-pay",
                                         "not-so-ugly-deuces",
                                         "loose-deuces",
                                         "slot-example-steady",
                                         "slot-example-jackpot"};

// Game files in a folder of their own, removed after each test.
class CliGames : public ::testing::Test, protected test::TempFolder {};

TEST_F(CliGames, RefusesGamesItCannotPlay) {
    // The third line of bad.csv has a weight that is not a number, so the error must name that
    // line. good.csv is valid and shows that --house-edge is refused with a file game too.
    const std::string badFile = Write("bad.csv", "returns,weight\n2,1\n0,x\n");
    const std::string goodFile = Write("good.csv", "returns,weight\n2,1\n0,1\n");
    struct Case {
        const char* name;
        Args args;
        std::vector<std::string> inError;  // each appears in the error
    };
    // --house-edge is refused with a paytable, a slot or a file, whichever order the options come
    // in.
    const Case cases[] = {
        {"unknown_name", {"--game", "poker"}, {"--game", "'poker'"}},
        {"bad_file", {"--game", badFile}, {badFile, "line 3"}},
        {"house_edge_with_paytable", {"--game", "roulette-eu-red", "--house-edge", "2"}, {"--house-edge"}},
        {"house_edge_before_game", {"--house-edge", "1", "--game", "slot-example-steady"}, {"--house-edge"}},
        {"house_edge_with_file", {"--game", goodFile, "--house-edge", "0.5"}, {"--house-edge"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunCli(With(c.args, {"--simulations", "10", "--seed", "1"}));
        EXPECT_EQ(r.status, kExitUsage);
        // A refused run prints nothing on standard output, and its error must contain each listed
        // part.
        EXPECT_EQ(r.out, "");
        for (const std::string& part : c.inError) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    }
    // An unknown name lists every built-in game.
    const auto unknown = RunCli({"--game", "poker"});
    for (const char* name : kBuiltInNames) EXPECT_NE(unknown.err.find(name), std::string::npos) << name;
}

// Naming even changes nothing in the text output, in the JSON, or in a run with a house edge and a
// new bet.
TEST_F(CliGames, EvenGameChangesNothing) {
    for (const Args& extra :
         {Args{}, Args{"--json"}, Args{"--house-edge", "1.5", "--new-bet", "3", "--on-balance", "250"}}) {
        const Args plain = With({"--seed", "9", "--simulations", "300"}, extra);
        const auto a = RunCli(plain);
        const auto b = RunCli(With(plain, {"--game", "even"}));
        ASSERT_EQ(a.status, kExitOk) << a.err;
        EXPECT_EQ(b.status, kExitOk) << b.err;
        EXPECT_EQ(b.out, a.out);
    }
}

TEST_F(CliGames, ListsTheBuiltInGamesInOrder) {
    const auto r = RunCli({"games"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // Each name must start a line and be followed by a space. Searching from just past the
    // previous match means a name out of order is not found.
    std::size_t at = 0;
    for (const char* name : kBuiltInNames) {
        const std::size_t found = r.out.find(std::string("\n") + name + " ", at);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order in\n" << r.out;
        at = found + 1;
    }

    const auto list = RunCliJson({"games", "--json"});
    ASSERT_TRUE(list.is_array());
    std::vector<std::string> names;
    // The JSON list holds the same names in the same order, with nothing before or after them.
    for (const auto& game : list) names.push_back(game.at("name").get<std::string>());
    EXPECT_EQ(names, std::vector<std::string>(std::begin(kBuiltInNames), std::end(kBuiltInNames)));
}

TEST_F(CliGames, ShowsOneGameInFull) {
    const auto doc = RunCliJson({"games", "jacks-or-better-9-6", "--json"});
    // The keys must come in exactly this order.
    EXPECT_EQ(KeysOf(doc), (std::vector<std::string>{"name", "returnPercent", "playedReturnPercent", "sdPerBet",
                                                     "hitPercent", "outcomes"}));
    EXPECT_EQ(doc["name"], "jacks-or-better-9-6");

    const auto found = game::FindGame("jacks-or-better-9-6");
    ASSERT_TRUE(std::holds_alternative<sim::Game>(found));
    const sim::Game& game = std::get<sim::Game>(found);
    const sim::GameStats stats = sim::StatsOf(game);
    // Comparing for equality needs each figure to come through the JSON round trip unchanged.
    const sim::GameStats shown = {doc["returnPercent"], doc["playedReturnPercent"], doc["sdPerBet"], doc["hitPercent"]};
    EXPECT_EQ(shown, stats);
    // 9/6 Jacks or Better returns about 99.5439 %.
    EXPECT_NEAR(stats.returnPercent, 99.5439, 0.00005);

    // Returns in units of the stake, from the royal flush's 800 down to nothing.
    ASSERT_EQ(doc["outcomes"].size(), game.outcomes.size());
    for (std::size_t k = 0; k < game.outcomes.size(); ++k) {
        SCOPED_TRACE(k);
        // The JSON gives returns in stakes and the game stores returnsCents at 100 times that, so
        // 800 stakes match 80000.
        EXPECT_EQ(doc["outcomes"][k]["returns"].get<double>() * 100.0,
                  static_cast<double>(game.outcomes[k].returnsCents));
        EXPECT_EQ(doc["outcomes"][k]["probability"].get<double>(), game.outcomes[k].probability);
    }
    EXPECT_EQ(doc["outcomes"][0]["returns"], 800);

    // A file shows the same way, named after the file.
    const auto half = RunCliJson({"games", Write("half.csv", "returns,probability\n2.5,0.4\n0,0.6\n"), "--json"});
    EXPECT_EQ(half["name"], "half");
    EXPECT_EQ(half["outcomes"][0]["returns"].get<double>(), 2.5);
    EXPECT_NEAR(half["returnPercent"].get<double>(), 100.0, 1e-12);
}

// A machine solved shows its final hands: each line's name, pay and count, the hands no line
// pays, and the deals whose best holds tie; its JSON adds them as lines.
TEST_F(CliGames, ShowsAVideoPokerMachinesFinalHands) {
    const auto text = RunCli({"games", "loose-deuces"});
    ASSERT_EQ(text.status, kExitOk) << text.err;
    // The table's columns and spacing are matched exactly, from the header through the first two
    // lines of loose-deuces.
    EXPECT_NE(text.out.find("\n\nfinal hand           pays           count     chance %   as drawn %\n"
                            "Natural Royal Flush   800       442086312   0.00221784   0.00221785\n"
                            "Four Deuces           500      4240849200   0.02127527   0.02127523\n"),
              std::string::npos)
        << text.out;
    // The last line covers the hands no line pays. It is followed by the count of deals whose best
    // holds tie, out of all 2598960 five-card deals.
    EXPECT_NE(text.out.find("\nNothing                 0  10903446460260  54.69984632  54.69984636\n"
                            "\nDeals with tied best holds: 11760 of 2598960\n"),
              std::string::npos)
        << text.out;

    const auto doc = RunCliJson({"games", "double-double-bonus-9-6", "--json"});
    EXPECT_EQ(KeysOf(doc), (std::vector<std::string>{"name", "returnPercent", "playedReturnPercent", "sdPerBet",
                                                     "hitPercent", "outcomes", "lines", "tiedDeals"}));
    const sim::Game game = std::get<sim::Game>(game::FindGame("double-double-bonus-9-6"));
    // Lines run parallel to outcomes: line k has outcome k's pay, its weight as the count, and its
    // probability.
    ASSERT_EQ(doc["lines"].size(), game.outcomes.size());
    for (std::size_t k = 0; k < game.outcomes.size(); ++k) {
        SCOPED_TRACE(k);
        const auto& line = doc["lines"][k];
        EXPECT_EQ(line["hand"], game.finalHands->names[k]);
        EXPECT_EQ(line["pays"].get<double>() * 100.0, static_cast<double>(game.outcomes[k].returnsCents));
        EXPECT_EQ(line["count"], *game.outcomes[k].weight);
        EXPECT_EQ(line["probability"].get<double>(), game.outcomes[k].probability);
    }
    EXPECT_EQ(doc["lines"][2]["hand"], "Four Aces with 2-4 kicker");
    // double-double-bonus-9-6 has no tied deals, and the field is still present, with 0.
    EXPECT_EQ(doc["tiedDeals"], 0);
}

// A machine or a slot from a file, and a slot from its text, play wherever a game does.
TEST_F(CliGames, PlaysMachinesAndSlotsFromFilesAndText) {
    // An 8/5 pay table given as a JSON file must play byte for byte like the built-in
    // jacks-or-better-8-5.
    const std::string machine = Write("mine.json", R"({"name": "my 8/5", "videoPoker": {"pays": [
        {"hand": "royal-flush", "pays": 800}, {"hand": "straight-flush", "pays": 50},
        {"hand": "four-of-a-kind", "pays": 25}, {"hand": "full-house", "pays": 8}, {"hand": "flush", "pays": 5},
        {"hand": "straight", "pays": 4}, {"hand": "three-of-a-kind", "pays": 3}, {"hand": "two-pair", "pays": 2},
        {"hand": "pair", "pays": 1}]}})");
    const std::string slotFile = Write("slot.json", R"({"slot": {"return": 96, "volatility": "high", "hit": 30,
        "max": 2000}})");
    // The same slot is given as text; the file and the text must give the same run.
    const std::string slotText = "slot:return=96,volatility=high,hit=30,max=2000";
    const Args run = {"--seed", "3", "--simulations", "200", "--figures"};
    const auto builtIn = RunCli(With(run, {"--game", "jacks-or-better-8-5"}));
    const auto fromFile = RunCli(With(run, {"--game", machine}));
    ASSERT_EQ(fromFile.status, kExitOk) << fromFile.err;
    EXPECT_EQ(fromFile.out, builtIn.out);
    const auto slotByFile = RunCli(With(run, {"--game", slotFile}));
    const auto slotByText = RunCli(With(run, {"--game", slotText}));
    ASSERT_EQ(slotByText.status, kExitOk) << slotByText.err;
    EXPECT_EQ(slotByFile.out, slotByText.out);
    // A slot given as text is named by its own text.
    EXPECT_EQ(RunCliJson(With(run, {"--game", slotText, "--json"}))["game"]["name"], slotText);

    const auto games = RunCli({"games", slotText});
    ASSERT_EQ(games.status, kExitOk) << games.err;
    // The games listing heads the slot with its text and gives its return as 96.0000.
    EXPECT_TRUE(games.out.starts_with("Game: " + slotText + "\nReturn (%): 96.0000, as drawn ")) << games.out;

    // plan --games keeps a slot's figures together, names the slot by them and a file's game by
    // its file too. A short wagering keeps the slot's exact answers quick.
    const auto plan =
        RunCliJson({"plan", "--games", "even," + slotText + "," + machine, "--bets", "1", "--wr", "1", "--json"});
    std::vector<std::string> names;
    // The plans are sorted by name here, so their order in the output is not checked. The file's
    // game is named by its own name followed by its file name.
    for (const auto& p : plan["plans"]) names.push_back(p["game"]);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"even", "my 8/5 (mine.json)", slotText}));
}

TEST_F(CliGames, RefusesMachinesAndSlotsNamingTheOptionOrFile) {
    const std::string deuces =
        Write("deuces.json", R"({"videoPoker": {"pays": [{"hand": "pair", "pays": 1}], "wild": "deuces"}})");
    struct Case {
        const char* name;
        Args args;
        std::string line;
    };
    // Each refusal names where the game came from: --game or --games when it was given as an
    // option, no option prefix for a slot given to games, and the path for a machine file.
    const Case cases[] = {
        {"slot_sd_out_of_the_family",
         {"--game", "slot:return=96.5,sd=60,hit=25,max=5000"},
         "--game: sd: with return 96.5 %, hit 25 % and max 5000x, the SD must lie between 1.945 and 49.05"},
        {"slot_in_games", {"games", "slot:return=96.5,hit=25,max=5000"}, "sd: missing, and no volatility in its place"},
        {"slot_in_a_plan",
         {"plan", "--bets", "1", "--games", "even,slot:return=40,sd=8,hit=25,max=5000"},
         "--games: return: must be between 50 and 100"},
        {"machine_file",
         {"--game", deuces},
         "--game: " + deuces +
             R"(: pay line 1: "pair" is a hand of games without wild cards, and this game plays deuces wild)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::Refused(RunCli(c.args), kExitUsage, c.line));
    }
}

// The run's JSON names its game, and its results are the engine's for the same inputs.
// A paytable's exact line has no p of 32768 to name: the chart names its game.
TEST_F(CliGames, ChartNamesThePaytableItsExactLineIsOf) {
    // The chart labels a paytable's exact line with the game's name.
    const auto chart =
        RunCli({"--game", "jacks-or-better-9-6", "--simulations", "200", "--seed", "1", "--exact", "--svg", "-"});
    ASSERT_EQ(chart.status, 0) << chart.err;
    EXPECT_NE(chart.out.find(">Exact, jacks-or-better-9-6</text>"), std::string::npos);
    EXPECT_EQ(chart.out.find("/32768"), std::string::npos);
}

TEST_F(CliGames, RunJsonCarriesTheGameAndTheEnginesResults) {
    // Weights of 5, 3 and 2 out of 10 give chances of 0.5, 0.3 and 0.2, so a stake returns 0 × 0.5
    // + 1.5 × 0.3 + 3.25 × 0.2 = 1.1 on average.
    const std::string file = Write("steps.json", R"({"name": "steps", "outcomes": [)"
                                                 R"({"returns": 0, "weight": 5}, {"returns": 1.5, "weight": 3},)"
                                                 R"({"returns": 3.25, "weight": 2}]})");
    // The even game, a built-in slot and a file game each go through the same check.
    for (const std::string& gameName : {std::string("even"), std::string("slot-example-jackpot"), file}) {
        SCOPED_TRACE(gameName);
        const auto doc = RunCliJson({"--game", gameName, "--seed", "31", "--simulations", "250", "--wr", "5", "--bet",
                                     "2", "--new-bet", "1", "--on-balance", "150", "--max-cashout", "300", "--json"});
        ASSERT_TRUE(doc.contains("game"));
        ASSERT_TRUE(doc["game"].is_object());

        const auto found = game::FindGame(gameName);
        ASSERT_TRUE(std::holds_alternative<sim::Game>(found));
        sim::RunInputs inputs;
        inputs.game = std::get<sim::Game>(found);
        // The even game is shown as 'even' with two outcomes, whatever its stored name and
        // outcomes.
        EXPECT_EQ(doc["game"]["name"], sim::IsEven(inputs.game) ? "even" : inputs.game.name);
        EXPECT_EQ(doc["game"]["outcomes"].size(), sim::IsEven(inputs.game) ? 2u : inputs.game.outcomes.size());

        // The run's parameters are read back from the JSON, so any parameter printed differently
        // from what the run used makes the engine's results differ.
        sim::SimParams& p = inputs.params;
        const auto& params = doc["params"];
        p.bet = params["bet"];
        p.histogramGap = params["histogramGap"];
        p.newBet = params["newBet"];
        p.newBetBalance = params["newBetBalance"];
        p.houseEdge = params["houseEdge"];
        p.bonus = params["bonus"];
        p.deposit = params["deposit"];
        p.wagerMultiple = params["wagerMultiple"];
        p.rangeStart = params["rangeStart"];
        p.rangeEnd = params["rangeEnd"];
        p.wagerOnDeposit = params["wagerOnDeposit"];
        p.wagerOnBonus = params["wagerOnBonus"];
        p.stickyBonus = params["stickyBonus"];
        p.simulationCount = params["simulationCount"];
        inputs.terms.maxCashout = doc["terms"]["maxCashout"];
        EXPECT_EQ(inputs.terms.maxCashout, 300u);
        sim::SimResults expected;
        // expected is prepared from the inputs before the engine fills it, using the run's seed of
        // 31.
        sim::PrepareRun(inputs, expected);
        engine::RunSimulations({.inputs = inputs, .seed = 31}, expected);

        // The CLI's results, as read back by ResultsOf, must equal the engine's exactly.
        EXPECT_EQ(test::ResultsOf(doc["results"]), expected);
    }
}

}  // namespace
}  // namespace dravolin::cli
