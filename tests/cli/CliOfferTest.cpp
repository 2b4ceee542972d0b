/*
 * Tests the offer files and the compare subcommand by running the CLI in a temporary folder and
 * checking its exit status, standard output and standard error. CliOffer gives each test its own
 * folder; tests write offer or game JSON into it with Write, then run the CLI once with the
 * options spelled out and once through --offer, and expect byte-for-byte equal output. CliCompare
 * adds three offer files written in SetUp, then checks compare against each offer's own run and
 * against plan, checks its text, CSV and SVG outputs and its refusals, and checks that an
 * interrupted run leaves nothing behind.
 */
#include "CliSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace dravolin::cli {
namespace {

using test::Args;
using test::RunCli;
using test::RunCliJson;
using test::With;

// Each offer file is written into a folder of its own, as a user's would be.
class CliOffer : public ::testing::Test, public test::TempFolder {};

// A paytable as a game file holds it, with probabilities a double must carry in full.
constexpr const char* kThirdsGame =
    R"({"name": "thirds", "outcomes": [{"returns": 2.5, "probability": 0.3333333333333333},
        {"returns": 0.6, "probability": 0.1}, {"returns": 0, "probability": 0.5666666666666667}]})";

// Each case runs one offer three ways: from the command line, with --save-offer added, and opened
// from the saved file. All three must print the same output. calculator_fields uses a 17-digit
// house edge and the game file uses thirds, so the opened run matches only if every double is
// saved in full.
TEST_F(CliOffer, SavedAndOpenedGivesTheSameOutputs) {
    const std::string gameFile = Write("thirds.json", kThirdsGame);
    struct Case {
        const char* name;
        Args offer;
        Args outputs;
    };
    const Case cases[] = {
        {"calculator_fields",
         {"--deposit", "40", "--bonus", "60", "--wr", "12", "--house-edge", "1.3456789012345678", "--no-wr-deposit",
          "--range-end", "300", "--histogram-gap", "10"},
         {"--exact", "--figures"}},
        {"sticky_switch_json",
         {"--deposit", "50", "--bonus", "50", "--wr", "8", "--sticky", "--new-bet", "5", "--on-balance", "150",
          "--max-cashout", "200"},
         {"--json", "--exact"}},
        {"parachute_on_a_paytable",
         {"--deposit", "30", "--bonus", "30", "--wr", "10", "--game", "roulette-eu-red", "--parachute", "--cash-bet",
          "2", "--cash-out-at", "90"},
         {"--json", "--exact"}},
        {"game_file_embedded",
         {"--deposit", "20", "--bonus", "20", "--wr", "5", "--game", gameFile, "--cashback", "10"},
         {"--csv", "-", "--exact"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixed seed of 7 makes the simulated part repeat across the runs, so any difference in
        // the output comes from the offer, not from chance.
        const Args outputs = With(c.outputs, {"--seed", "7", "--simulations", "300"});
        const std::string saved = Path(std::string(c.name) + ".json");
        const auto plain = RunCli(With(c.offer, outputs));
        ASSERT_EQ(plain.status, 0) << plain.err;
        // Writing the offer file must not change what the run prints.
        const auto saving = RunCli(With(With(c.offer, outputs), {"--save-offer", saved}));
        EXPECT_EQ(saving.out, plain.out);
        // The outputs' own options are the run's, not the offer's: given again after the file.
        const auto opened = RunCli(With({"--offer", saved}, outputs));
        EXPECT_EQ(opened.status, 0) << opened.err;
        EXPECT_EQ(opened.out, plain.out);
        // Saved again from the file, the offer is the same offer, byte for byte.
        const std::string again = Path(std::string(c.name) + "-again.json");
        // Opening the saved file and saving it again must give identical bytes, so reading and
        // writing neither add, drop nor reformat a key.
        ASSERT_EQ(RunCli(With({"--offer", saved, "--save-offer", again}, outputs)).status, 0);
        EXPECT_EQ(test::ReadFile(again), test::ReadFile(saved));
    }
    // The planner reads the same file, and plans the same offer.
    const Args offer = {"--deposit", "50", "--bonus", "50", "--wr", "10", "--max-bet", "8", "--sticky"};
    // Write is used here only for the path; the save below writes the offer over the empty file.
    const std::string saved = Write("planned.json", "");
    ASSERT_EQ(RunCli(With(offer, {"--simulations", "20", "--save-offer", saved})).status, 0);
    // Only the direct side passes --simulations 20, so the two JSON outputs agree only if the
    // saved offer carries the 20 from the run that saved it.
    EXPECT_EQ(RunCli({"plan", "--offer", saved, "--bets", "1-9", "--json"}).out,
              RunCli(With(With({"plan"}, offer), {"--simulations", "20", "--bets", "1-9", "--json"})).out);
}

// Each case passes the file plus an override, and expects the same output as `same`, which is the
// file's fields merged by hand with the override. deposit 60 replaces 100; --no-sticky drops the
// file's sticky true; a built-in game with --house-edge replaces roulette-eu-red. In the term case
// `same` has no max bet, so --max-bet 0 must act as no limit for --bet 9 to match.
TEST_F(CliOffer, TheCommandLineOverridesTheFile) {
    const std::string offer = Write("a.json", R"({"name": "A", "deposit": 100, "bonus": 25, "sticky": true,
        "wr": 20, "game": "roulette-eu-red", "maxBet": 4})");
    const Args run = {"--seed", "3", "--simulations", "200", "--json"};
    struct Case {
        const char* name;
        Args given;
        Args same;
    };
    const Case cases[] = {
        {"field",
         {"--deposit", "60"},
         {"--deposit", "60", "--bonus", "25", "--sticky", "--wr", "20", "--game", "roulette-eu-red", "--max-bet", "4"}},
        {"flag_negated",
         {"--no-sticky"},
         {"--deposit", "100", "--bonus", "25", "--wr", "20", "--game", "roulette-eu-red", "--max-bet", "4"}},
        {"game",
         {"--game", "even", "--house-edge", "2"},
         {"--deposit", "100", "--bonus", "25", "--sticky", "--wr", "20", "--house-edge", "2", "--max-bet", "4"}},
        // The file's bet limit holds the command line's bet to it.
        {"term",
         {"--max-bet", "0", "--bet", "9"},
         {"--deposit", "100", "--bonus", "25", "--sticky", "--wr", "20", "--game", "roulette-eu-red", "--bet", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file comes first and the overrides after it, followed by the run's own options.
        const auto over = RunCli(With(With({"--offer", offer}, c.given), run));
        EXPECT_EQ(over.status, 0) << over.err;
        EXPECT_EQ(over.out, RunCli(With(c.same, run)).out);
    }
    // Without --max-bet 0, the file's maxBet of 4 still holds, so --bet 9 is a usage error.
    EXPECT_TRUE(test::Refused(RunCli(With({"--offer", offer, "--bet", "9"}, run)), kExitUsage,
                              "--bet: The offer's max bet is 4."));
}

// thirds.json is written in the same folder as the offer and named by a bare file name. The second
// offer embeds an unnamed game object, and the game is reported as "object", the stem of the offer
// file object.json.
TEST_F(CliOffer, AGameFileIsFoundBesideTheOffer) {
    Write("thirds.json", kThirdsGame);
    const std::string offer = Write("beside.json", R"({"game": "thirds.json", "wr": 5})");
    const auto json = RunCliJson({"--offer", offer, "--seed", "1", "--simulations", "50", "--json"});
    EXPECT_EQ(json["game"]["name"], "thirds");
    const std::string object = Write("object.json", R"({"wr": 5, "game": {"outcomes": [{"returns": 2, "weight": 1},
        {"returns": 0, "weight": 1}]}})");
    EXPECT_EQ(RunCliJson({"--offer", object, "--seed", "1", "--simulations", "50", "--json"})["game"]["name"],
              "object");
}

// Every bad offer must be refused as a usage error whose message starts with the file's path, and
// none may leave a --save-offer file. A message that starts with "--" belongs to the command line,
// not the file, so it gets no path. Duplicate keys, negative counts, nulls and flags given as
// words or arrays are each refused with their own text.
TEST_F(CliOffer, RefusesWhatItCannotRead) {
    struct Case {
        const char* name;
        std::string text;
        Args more;
        std::string message;  // after the file's path
    };
    const Case cases[] = {
        {"malformed",
         "{\"deposit\": 10,}",
         {},
         ": not valid JSON at line 1, column 16: syntax error while parsing object key - unexpected '}'; expected "
         "string literal"},
        {"not_an_object", "[1]", {}, ": expected an object of the offer's keys, got an array"},
        {"unknown_key",
         R"({"deposits": 10})",
         {},
         R"(: unknown key "deposits"; an offer's keys are its options' names)"},
        {"no_dashes",
         R"({"--deposit": 10})",
         {},
         R"(: unknown key "--deposit"; an offer's keys are its options' names)"},
        {"negation_is_no_key",
         R"({"noSticky": true})",
         {},
         R"(: unknown key "noSticky"; an offer's keys are its options' names)"},
        {"repeated_key", R"({"wr": 10, "bonus": 5, "wr": 20})", {}, R"(: duplicate key "wr")"},
        {"field_text", R"({"deposit": "ten"})", {}, ": deposit: Please enter a positive integer."},
        {"negative_unsigned", R"({"bonus": -5})", {}, ": bonus: Please enter a positive integer."},
        {"null_value", R"({"wr": null})", {}, ": wr: must be a string or a number, got null"},
        {"flag_word",
         R"({"sticky": "maybe"})",
         {},
         ": sticky: expected true, false, 1, 0, yes, no, on or off, got 'maybe'"},
        {"flag_array",
         R"({"sticky": [true]})",
         {},
         ": sticky: must be true, false, a string or a number, got an array"},
        {"bool_field", R"({"deposit": true})", {}, ": deposit: must be a string or a number, got true"},
        {"name_number", R"({"name": 5})", {}, ": name: must be a string, got 5"},
        {"game_unknown", R"({"game": "poker"})", {}, ""},
        {"game_object_bad",
         R"({"game": {"outcomes": [{"returns": 2}]}})",
         {},
         ": game: outcome 1: missing weight or probability"},
        {"house_edge_on_paytable",
         R"({"game": "roulette-eu-red", "houseEdge": 2})",
         {},
         ": houseEdge: the paytable of roulette-eu-red sets the game's return; leave it out"},
        {"cash_term_alone",
         R"({"cashBet": 2})",
         {},
         ": cashBet: give --parachute too: cash bets and lines are a parachute bonus's"},
        {"terms_together", R"({"maxBet": 5, "bet": 6})", {}, ": bet: The offer's max bet is 5."},
        // The command line's own value is its to answer for.
        {"command_line_value", R"({"maxBet": 5})", {"--bet", "6"}, "--bet: The offer's max bet is 5."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Write(std::string(c.name) + ".json", c.text);
        const std::string saved = Path(std::string(c.name) + "-saved.json");
        // --seed and --save-offer are given so that a refusal must happen before anything is
        // saved; c.more adds command-line values such as --bet 6.
        const auto result = RunCli(With(With({"--offer", file, "--seed", "1", "--save-offer", saved}, c.more), {}));
        std::string expected = c.message.starts_with("--") ? c.message : file + c.message;
        // An unknown game is checked only by the opening of its message.
        if (std::string(c.name) == "game_unknown") {
            EXPECT_EQ(result.status, kExitUsage);
            EXPECT_TRUE(result.err.starts_with("dravolin-cli: " + file + ": game: no game is named")) << result.err;
        } else {
            EXPECT_TRUE(test::Refused(result, kExitUsage, expected));
        }
        // This holds for every case, including game_unknown.
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
    // A missing file is reported with its path and the system's error text.
    EXPECT_TRUE(test::Refused(RunCli({"--offer", Path("missing.json")}), kExitUsage,
                              Path("missing.json") + ": cannot read: No such file or directory"));
    // An empty name is refused with its own message, which names the option.
    EXPECT_TRUE(test::Refused(RunCli({"--offer", ""}), kExitUsage, "--offer: the file name is empty"));
    const std::string offer = Write("offer.json", R"({"wr": 5})");
    const std::string game = Write("thirds.json", kThirdsGame);
    // An output file that would write over the offer being read is refused as a usage error.
    for (const char* option : {"--csv", "--svg"}) {
        EXPECT_TRUE(test::Refused(RunCli({"--offer", offer, option, offer}), kExitUsage,
                                  std::string(option) + " and --offer name the same file"));
    }
    EXPECT_TRUE(test::Refused(RunCli({"--offer", offer, "--game", game, "--save-offer", game}), kExitUsage,
                              "--save-offer and --game name the same file"));
    EXPECT_TRUE(test::Refused(RunCli({"plan", "--bets", "1", "--offer", offer, "--csv", offer}), kExitUsage,
                              "--csv and --offer name the same file"));
    // An offer may be saved over the file it was read from.
    EXPECT_EQ(RunCli({"--offer", offer, "--deposit", "30", "--simulations", "10", "--save-offer", offer}).status, 0);
    // The file first held only wr 5; reading it back shows the deposit of 30 given on the command
    // line.
    EXPECT_EQ(nlohmann::json::parse(test::ReadFile(offer))["deposit"], 30);
}

// Offers to compare: each a file, two of them planned on differently.
class CliCompare : public CliOffer {
protected:
    // Three offers that differ on purpose. A is named and sticky. b has no name, plays
    // roulette-eu-red and has a max cashout, so it is shown by its file name, b.json. C is named
    // and has cashback and a parachute. Each sets simulations 500.
    void SetUp() override {
        m_files = {Write("a.json", R"({"name": "Casino A", "deposit": 50, "bonus": 50, "wr": 10, "sticky": true,
                                       "simulations": 500})"),
                   Write("b.json", R"({"deposit": 40, "bonus": 80, "wr": 8, "game": "roulette-eu-red",
                                       "maxCashout": 300, "simulations": 500})"),
                   Write("c.json", R"({"name": "Casino C", "deposit": 20, "bonus": 20, "wr": 15, "cashback": 20,
                                       "parachute": true, "simulations": 500})")};
    }
    // Paths in the order A, b, C; the tests index into this vector.
    std::vector<std::string> m_files;
};

// For each objective, the offers must come out in non-increasing order of that objective's exact
// value, and each offer's exact block must equal the offer run alone with --exact and --seed 1.
// For median the key is empty, so p50 of netWinPercentiles is read instead.
TEST_F(CliCompare, AgreesWithEachOffersOwnRun) {
    for (const char* objective : {"ev", "profit", "median"}) {
        SCOPED_TRACE(objective);
        const auto json = RunCliJson(
            With(With({"compare"}, {m_files[0], m_files[1], m_files[2]}), {"--json", "--objective", objective}));
        EXPECT_EQ(json["objective"], objective);
        ASSERT_EQ(json["offers"].size(), 3u);
        const char* key = std::string(objective) == "ev"       ? "averageWin"
                          : std::string(objective) == "profit" ? "profitPercent"
                                                               : "";
        // Starting at infinity lets the first offer pass the EXPECT_LE check.
        double last = INFINITY;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& offer = json["offers"][i];
            // Ranks must run 1, 2, 3 in the order the offers are listed.
            EXPECT_EQ(offer["rank"], i + 1);
            names.push_back(offer["name"]);
            const double value =
                *key ? offer["exact"][key].get<double>() : offer["exact"]["netWinPercentiles"]["p50"].get<double>();
            EXPECT_LE(value, last);
            last = value;
            // The displayed name leads back to the file: "Casino A" is 0, "b.json" is 1, and
            // anything else is C.
            const std::size_t file = offer["name"] == "Casino A" ? 0 : offer["name"] == "b.json" ? 1 : 2;
            const auto own = RunCliJson({"--offer", m_files[file], "--exact", "--json", "--seed", "1"});
            EXPECT_EQ(offer["exact"], own["exact"]);
        }
        // Sorting takes rank out of the check, so each offer must appear exactly once.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Casino A", "Casino C", "b.json"}));
    }
}

// With --bets, compare plans each offer first. The bet it picks must be plan's top plan for that
// offer, and its exact block must equal a plain run at that bet.
TEST_F(CliCompare, PlansEachOfferFirst) {
    const auto json = RunCliJson({"compare", m_files[0], m_files[1], "--bets", "1,2,5", "--json"});
    for (const auto& offer : json["offers"]) {
        SCOPED_TRACE(offer["name"].get<std::string>());
        // Only A and b are compared here, so any name other than "Casino A" is b.json.
        const std::string file = offer["name"] == "Casino A" ? m_files[0] : m_files[1];
        const auto planned = RunCliJson({"plan", "--offer", file, "--bets", "1,2,5", "--json"});
        const auto& best = planned["plans"][0];
        EXPECT_EQ(offer["plan"]["bet"], best["bet"]);
        EXPECT_EQ(offer["exact"]["averageWin"], best["averageWin"]);
        const auto own = RunCliJson(
            {"--offer", file, "--bet", std::to_string(best["bet"].get<int>()), "--exact", "--json", "--seed", "1"});
        EXPECT_EQ(offer["exact"], own["exact"]);
    }
    const auto text = RunCli({"compare", m_files[0], m_files[1], "--bets", "1,2,5"});
    // The text output must include a line that starts with "Plan ".
    EXPECT_NE(text.out.find("\nPlan "), std::string::npos) << text.out;
}

// The text output must have the ranking heading, all eight row labels each at the start of a line,
// and a " *" mark. The CSV header must list netWin and then the offers in rank order. The SVG must
// have one polyline per offer.
TEST_F(CliCompare, TextCsvAndSvgShowEveryOffer) {
    const auto text = RunCli({"compare", m_files[0], m_files[1]});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(text.out.starts_with("Offers compared exactly, ranked by average win, best first:\n")) << text.out;
    for (const char* label : {"Average Wins ($)", "Profit (%)", "Lost (%)", "Wagered ($)", "Wagering Cost ($)",
                              "Net Win P10 ($)", "Net Win P50 ($)", "Net Win P90 ($)"}) {
        EXPECT_NE(text.out.find(std::string("\n") + label + " "), std::string::npos) << label;
    }
    EXPECT_NE(text.out.find(" *"), std::string::npos);

    const std::string csvPath = Path("cdf.csv");
    const std::string svgPath = Path("cdf.svg");
    const auto files = RunCli({"compare", m_files[0], m_files[1], "--csv", csvPath, "--svg", svgPath, "--json"});
    ASSERT_EQ(files.status, 0) << files.err;
    const std::string csv = test::ReadFile(csvPath);
    // CSV rows end in CRLF, so the header is everything before the first one.
    const std::string header = csv.substr(0, csv.find("\r\n"));
    const auto ranked = nlohmann::json::parse(files.out)["offers"];
    EXPECT_EQ(header, "netWin," + ranked[0]["name"].get<std::string>() + "," + ranked[1]["name"].get<std::string>());
    // Each column climbs to the whole of the players.
    const std::string lastRow = csv.substr(csv.rfind("\r\n", csv.size() - 3) + 2);
    // One netWin field plus two offers gives two commas; the trailing CRLF does not change the
    // count.
    EXPECT_EQ(std::count(lastRow.begin(), lastRow.end(), ','), 2);
    const std::string svg = test::ReadFile(svgPath);
    std::size_t lines = 0;
    // Each search starts one character past the last match, so every <polyline is counted once.
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u);
    EXPECT_NE(svg.find(">Casino A</text>"), std::string::npos);
}

// Each refusal must exit with a usage error, print nothing to standard output, and start standard
// error with "dravolin-cli: ", the message and a newline. An offer option that fails is reported
// against the first file it fails on, and a bad file by its own path.
TEST_F(CliCompare, Refuses) {
    struct Case {
        const char* name;
        Args args;
        std::string message;
    };
    const Case cases[] = {
        {"no_offers", {}, "compare: give the offer files to compare"},
        {"objective", {m_files[0], "--objective", "mean"}, "--objective: expected ev, profit or median, got 'mean'"},
        {"lists_without_bets",
         {m_files[0], "--new-bets", "2", "--on-balances", "100"},
         "--new-bets: give --bets too: plan lists plan each offer first"},
        {"bad_bets",
         {m_files[0], "--bets", "x"},
         "--bets: expected a list such as 1,2,5 or 1-200 or 10-100/10, got 'x'"},
        {"offer_option",
         {m_files[0], m_files[1], "--contribution", "0"},
         m_files[0] + ": --contribution: Please enter a whole percent from 1 to 100."},
        {"offer_file",
         {m_files[0], Write("bad.json", R"({"wr": "x"})")},
         Path("bad.json") + ": wr: Please enter a positive integer."},
        {"csv_on_an_offer", {m_files[0], m_files[1], "--csv", m_files[1]}, "--csv and --offer name the same file"},
        {"svg_on_stdout_twice",
         {m_files[0], "--svg", "-", "--csv", "-"},
         "--svg -: standard output already carries --csv -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RunCli(With({"compare"}, c.args));
        EXPECT_EQ(result.status, kExitUsage);
        EXPECT_TRUE(result.out.empty());
        EXPECT_TRUE(result.err.starts_with("dravolin-cli: " + c.message + "\n")) << result.err;
    }
}

// Planning an offer on thousands of plans takes seconds: the signal comes while it is at work.
TEST_F(CliCompare, StopsAndLeavesNoFile) {
    test::ProcessOptions options;
    // The run works in the temp folder, so the relative cdf.csv would be written there.
    options.directory = Root().string();
    options.signal = SIGINT;
    // The bet, new-bet and balance lists are long enough that planning is still running when
    // SIGINT arrives at 1500 ms.
    options.signalAfterMs = 1500;
    const auto r = test::RunCliProcess({"compare", m_files[0], m_files[1], "--bets", "1-20", "--new-bets", "1-20",
                                        "--on-balances", "201-600", "--csv", "cdf.csv"},
                                       options);
    // 130 is 128 plus SIGINT's number 2, the usual status of a process stopped by Ctrl-C.
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "dravolin-cli: stopped; nothing was written\n");
    // The check uses Path because the CLI wrote, or would have written, relative to Root.
    EXPECT_FALSE(std::filesystem::exists(Path("cdf.csv")));
}

}  // namespace
}  // namespace dravolin::cli
