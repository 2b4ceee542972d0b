/*
 * Tests the tool's standard-error and exact-answer output against the library functions that
 * compute the same figures. kSeeded fixes the seed and 1000 simulations, so runs repeat and text
 * can be compared byte for byte. WithoutErrors strips the ± parts so an `--errors` run can be
 * compared with a plain one. ErrorsOf turns the JSON's four errors into a FigureErrors for
 * comparison with RunStandardErrors. The exact tests check the `--exact` section's text, its JSON
 * against ComputeExact, and the refusals for runs too long to solve exactly.
 */
#include "CliSupport.h"
#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/StandardErrors.h"
#include "exact/ExactModel.h"
#include "sim/Report.h"
#include "sim/RunRules.h"
#include "text/FieldText.h"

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

const Args kSeeded = {"--seed", "20261216", "--simulations", "1000"};

// The text with every " ± …" cut from the end of its lines.
std::string WithoutErrors(const std::string& text) {
    // The mark includes the spaces on either side of the plus-minus sign, so the kept figure has
    // no trailing space.
    const std::string mark = " \u00B1 ";
    std::string kept;
    std::size_t begin = 0;
    // After each mark, the scan resumes at the next newline, so the text from the mark to the line
    // end is dropped and the newline kept. For example, "Lost (%): 2 ± 0.44\n" becomes "Lost (%):
    // 2\n".
    for (std::size_t at; (at = text.find(mark, begin)) != std::string::npos; begin = text.find('\n', at)) {
        kept.append(text, begin, at - begin);
    }
    return kept + text.substr(begin);
}

// The four standard errors as the JSON gives them.
sim::FigureErrors ErrorsOf(const nlohmann::ordered_json& errors) {
    // The four keys are read in the order the JSON test below expects, and they fill the aggregate
    // by position.
    return {errors["averageWin"], errors["lostPercent"], errors["inRangePercent"], errors["newBetPercent"]};
}

TEST(CliErrors, AddAStandardErrorToTheFourFiguresOnly) {
    const auto plain = RunCli(kSeeded);
    const auto errors = RunCli(With(kSeeded, {"--errors"}));
    ASSERT_EQ(errors.status, 0) << errors.err;
    // These numbers belong to seed 20261216 with 1000 players; changing either changes them.
    const std::string head =
        "P (Win): 0.4975\n"
        "Rounds: 6000\n"
        "Average Wins ($): 74.7 \u00B1 2.3\n"
        "Lost (%): 2 \u00B1 0.44\n"
        "In Range (%): 14.8 \u00B1 1.1\n"
        "New Bet Sets (%): 0 \u00B1 0\n"
        "\n";
    EXPECT_EQ(errors.out.substr(0, head.size()), head);
    // Everything else is the plain text, byte for byte.
    EXPECT_EQ(WithoutErrors(errors.out), plain.out);
}

TEST(CliErrors, JsonCarriesTheRunsStandardErrors) {
    const auto doc = RunCliJson(With(kSeeded, {"--json"}));
    EXPECT_EQ(KeysOf(doc), (std::vector<std::string>{"seed", "params", "terms", "game", "results", "figures",
                                                     "standardErrors", "standardErrorsValid", "report"}));
    EXPECT_EQ(KeysOf(doc["standardErrors"]),
              (std::vector<std::string>{"averageWin", "lostPercent", "inRangePercent", "newBetPercent"}));
    EXPECT_EQ(doc["standardErrorsValid"], true);

    // This rebuilds the tool's default run with the same seed and player count. results is
    // prepared from p before the run, and RunStandardErrors takes both the results and the run's
    // stats.
    const sim::SimParams p = test::DefaultParams(1000);
    sim::SimResults results;
    sim::PrepareRun(p, results);
    const engine::RunStats stats = engine::RunSimulations(p, results, {}, 20261216);
    EXPECT_EQ(ErrorsOf(doc["standardErrors"]), engine::RunStandardErrors(p, results, stats));
}

// Two players at 2,147,483,647 rounds: beyond the generator's period on paper, though both
// are done within a round (house edge 200 loses every round; the second half's limit wraps).
TEST(CliErrors, WarnWhenTheRunOutgrowsTheGenerator) {
    const Args args = {"--seed", "3",          "--simulations", "2",  "--deposit", "1", "--bonus", "0", "--no-wr-bonus",
                       "--wr",   "2147483647", "--house-edge",  "200"};
    const auto text = RunCli(args);
    // Status 0: the warning does not stop the run.
    ASSERT_EQ(text.status, 0);
    EXPECT_EQ(text.err,
              "dravolin-cli: warning: the run can take more draws than the generator's period of 2^31 "
              "(2 simulations x 2147483647 rounds); later players replay earlier draws, and the "
              "standard errors are understated\n");
    const auto json = RunCli(With(args, {"--json"}));
    // The JSON run prints the same warning on standard error and also marks its errors as invalid.
    EXPECT_EQ(json.err, text.err);
    const auto doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["standardErrorsValid"], false);
    // The results are the run's own.
    EXPECT_EQ(doc["results"]["lostPercent"], 50.0);
    EXPECT_EQ(doc["results"]["rounds"], 2147483647);
}

TEST(CliExact, PrintsItsOwnSectionAndReport) {
    const auto plain = RunCli(kSeeded);
    const auto r = RunCli(With(kSeeded, {"--exact"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The `--exact` output begins with the plain output unchanged, and the exact section follows
    // it.
    ASSERT_EQ(r.out.substr(0, plain.out.size()), plain.out);

    // ComputeExact on the default parameters with 1000 simulations gives the figures the section
    // prints. Each figure is written with WriteNumber, as the tool writes it.
    const exact::ExactResults e = exact::ComputeExact({test::DefaultParams(1000)});
    using field_text::WriteNumber;
    const std::string section =
        "\nExact (independent rounds, p = 16302/32768):\n"
        "P (Win): 0.49749755859375\n"
        "Rounds: 6000\n"
        "Average Wins ($): " +
        WriteNumber(e.averageWin) +
        "\n"
        "Lost (%): " +
        WriteNumber(e.lostPercent) +
        "\n"
        "In Range (%): " +
        WriteNumber(e.inRangePercent) +
        "\n"
        "New Bet Sets (%): 0\n"
        "SD of Net Win ($): " +
        WriteNumber(e.netWinSD) +
        "\n"
        "\n" +
        sim::FormatHistogramReport(25, e.histogramPercent);
    EXPECT_EQ(r.out.substr(plain.out.size()), section);
    // There is one leading newline, the heading, seven figure lines, one blank line and 39
    // histogram lines, which makes 49 newlines.
    EXPECT_EQ(std::count(section.begin(), section.end(), '\n'), 1 + 1 + 7 + 1 + 39);

    // With --errors, the exact figures show the errors a run of this size would have.
    const auto errors = RunCli(With(kSeeded, {"--exact", "--errors"}));
    EXPECT_NE(errors.out.find("\nLost (%): " + WriteNumber(e.lostPercent) + " \u00B1 0.5\n"), std::string::npos)
        << errors.out;
}

TEST(CliExact, JsonHoldsTheExactFigures) {
    const Args args = {"--seed",       "9",   "--simulations", "333",     "--new-bet", "2",
                       "--on-balance", "250", "--sticky",      "--exact", "--json"};
    const auto doc = RunCliJson(args);
    EXPECT_EQ(KeysOf(doc), (std::vector<std::string>{"seed", "params", "terms", "game", "results", "figures",
                                                     "standardErrors", "standardErrorsValid", "exact", "report"}));
    const auto& exact = doc["exact"];
    EXPECT_EQ(KeysOf(exact), (std::vector<std::string>{"averageWin", "lostPercent", "inRangePercent", "newBetPercent",
                                                       "netWinSD", "histogramPercent", "droppedMass", "winProbability",
                                                       "standardErrors", "profitPercent", "cappedPercent",
                                                       "averageWagered", "netWinPercentiles", "wageringCost"}));

    // p mirrors the arguments: `--new-bet 2` becomes newBet, `--on-balance 250` becomes
    // newBetBalance, and `--sticky` becomes stickyBonus 1.
    sim::SimParams p = test::DefaultParams(333);
    p.newBet = 2;
    p.newBetBalance = 250;
    p.stickyBonus = 1;
    const exact::ExactResults e = exact::ComputeExact({p});
    // Written in their shortest form, the doubles read back bit for bit: laid over the record they
    // came from, they leave it as it was.
    using Figure = std::pair<const char*, double exact::ExactResults::*>;
    const Figure figures[] = {
        {"averageWin", &exact::ExactResults::averageWin},
        {"lostPercent", &exact::ExactResults::lostPercent},
        {"inRangePercent", &exact::ExactResults::inRangePercent},
        {"newBetPercent", &exact::ExactResults::newBetPercent},
        {"netWinSD", &exact::ExactResults::netWinSD},
        {"droppedMass", &exact::ExactResults::droppedMass},
        {"winProbability", &exact::ExactResults::winProbability},
        {"profitPercent", &exact::ExactResults::profitPercent},
        {"cappedPercent", &exact::ExactResults::cappedPercent},
        {"averageWagered", &exact::ExactResults::averageWagered},
        {"wageringCost", &exact::ExactResults::wageringCost},
    };
    // fromJson starts as a copy of e, so the final comparison fails only if a value read back from
    // the JSON differs from the computed one.
    exact::ExactResults fromJson = e;
    for (const auto& [key, field] : figures) fromJson.*field = exact[key].get<double>();
    fromJson.standardErrors = ErrorsOf(exact["standardErrors"]);
    const auto& percentiles = exact["netWinPercentiles"];
    fromJson.netWinPercentiles = {percentiles["p10"], percentiles["p25"], percentiles["p50"], percentiles["p75"],
                                  percentiles["p90"]};
    // The histogram has 39 entries, the same count as the histogram lines in the text section.
    ASSERT_EQ(exact["histogramPercent"].size(), 39u);
    for (int k = 0; k < 39; ++k) fromJson.histogramPercent[k] = exact["histogramPercent"][k];
    EXPECT_EQ(fromJson, e);
    // This is the same probability the text heading prints as 16302/32768.
    EXPECT_EQ(exact["winProbability"].get<double>(), 16302.0 / 32768.0);
    // The switch at 250 is reached by some players, so the switch figures are actually exercised.
    EXPECT_GT(e.newBetPercent, 0.0);

    // No players: the shares are not numbers, as the run's are.
    const auto none = RunCliJson({"--seed", "1", "--simulations", "0", "--exact", "--json"});
    // With zero players the shares are NaN, which nlohmann writes as null; averageWin stays 0.0.
    EXPECT_TRUE(none["exact"]["lostPercent"].is_null());
    EXPECT_TRUE(none["exact"]["netWinSD"].is_null());
    EXPECT_EQ(none["exact"]["averageWin"], 0.0);
}

TEST(CliExact, RefusesWhatWouldTakeHours) {
    struct Case {
        const char* name;
        Args args;
        const char* line;
    };
    const Case cases[] = {
        {"rounds",
         {"--wr", "50000"},
         "--exact: a player could play 10000001 rounds, more than the 10000000 an exact answer allows"},
        {"switch",
         {"--bet", "1000", "--wr", "55000", "--new-bet", "1", "--on-balance", "1200"},
         "--exact: after the bet switch a player could play 11000000 more rounds, more than the "
         "10000000 an exact answer allows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case also gets `--seed 1` and `--exact` and must be refused with the usage exit
        // code and this exact line.
        EXPECT_TRUE(test::Refused(RunCli(With(c.args, {"--seed", "1", "--exact"})), kExitUsage, c.line));
    }
}

TEST(CliExact, HelpNamesTheNewOptions) {
    const auto help = RunCli({"--help"});
    for (const char* option : {"--exact", "--errors", "--csv", "--svg"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace dravolin::cli
