/*
 * Checks that everything locale-sensitive the calculator reads or writes comes out byte for byte
 * the same under a comma-decimal locale. This covers field texts, the histogram report, slot texts
 * and refusals, run, game and plan exports, charts and texts. Records are built once, outside any
 * locale change, and each case is a closure that only writes them. ExpectTheSameUnderACommaLocale
 * calls each closure before and inside a CommaLocale scope and compares the two strings.
 */
#include "TestSupport.h"

#include "chart/HistogramChart.h"
#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "engine/StandardErrors.h"
#include "exact/ExactModel.h"
#include "game/BuiltInGames.h"
#include "game/GameFile.h"
#include "output/Csv.h"
#include "output/FigureTable.h"
#include "output/GameText.h"
#include "output/Json.h"
#include "output/PlanOutput.h"
#include "output/RunText.h"
#include "plan/BetPlanner.h"
#include "sim/Report.h"
#include "sim/RunRules.h"
#include "slot/MakeSlot.h"
#include "slot/SlotText.h"
#include "text/FieldText.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace dravolin {
namespace {

using field_text::ReadNumber;
using field_text::ReadSigned;
using field_text::WriteNumber;
using field_text::WriteSigned;

// Everything locale-sensitive that the calculator writes or reads, as one text.
std::string FieldTranscript() {
    std::ostringstream out;
    // Each text is read as a number and as a signed integer. Texts such as "1,5" and "1.000" would
    // read differently if a reader followed the locale's decimal point or grouping.
    for (const char* text : {"0.5", "1,5", " 1e3 ", ".25", "1.5e-3", "+7", "-7", "1.000"}) {
        const auto number = ReadNumber(text);
        out << text << " -> " << (number ? WriteNumber(*number) : "fail") << '\n';
        const auto integer = ReadSigned(text);
        out << text << " -> " << (integer ? WriteSigned(*integer) : "fail") << '\n';
    }
    for (double v : {0.4975, 1234567.891, 1e-5, 2.5e20, -0.0}) out << WriteNumber(v) << '\n';
    // Only two buckets are filled, one with a value that has hundredths and one with a small
    // fraction, so the report writes decimals.
    std::array<double, sim::kHistogramBuckets> percent{};
    percent[0] = 12.34;
    percent[38] = 0.0625;
    out << sim::FormatHistogramReport(1000, percent);
    return out.str();
}

// Slot texts read and written, and the refusals that state ranges with decimals.
std::string SlotTranscript() {
    std::string out;
    for (const char* text : {"slot:return=96.5,sd=8.25,hit=25.5,max=4999.99", "slot:return=96.5,sd=100,hit=25,max=5000",
                             "slot:return=96.5,sd=8,hit=25,max=4", "slot:return=96,5,sd=8,hit=25,max=5000"}) {
        const sim::Checked<slot::SlotFigures> figures = slot::ParseSlotText(text);
        // A text that fails to parse gives its refusal reason. One that parses but that MakeSlot
        // refuses gives that reason. Otherwise the game's name is written.
        if (const auto* refusal = std::get_if<sim::Refusal>(&figures)) {
            out += refusal->reason + '\n';
            continue;
        }
        const sim::Checked<sim::Game> made = slot::MakeSlot(std::get<slot::SlotFigures>(figures));
        const auto* refusal = std::get_if<sim::Refusal>(&made);
        out += (refusal != nullptr ? refusal->reason : std::get<sim::Game>(made).name) + '\n';
    }
    return out;
}

// std::get throws if the name is not a built-in game, which fails the test.
sim::Game BuiltIn(const std::string& name) { return std::get<sim::Game>(game::FindGame(name)); }

// A seeded run, gathered as the command line gathers it. On a paytable game it wagers less: the
// exact answer takes longer per round there.
output::RunOutput SeededRun(std::int32_t simulationCount, const sim::Game& game = sim::EvenGame()) {
    output::RunOutput run;
    // With a fixed seed, the run and every text written from it are the same each time.
    run.seed = 20261216;
    run.params = test::DefaultParams(simulationCount);
    if (sim::IsEven(game)) {
        run.params.houseEdge = 1.35;
    } else {
        run.params.wagerMultiple = 5;
    }
    run.params.stickyBonus = 1;
    run.params.newBet = 2;
    run.params.newBetBalance = 250;
    run.terms = {.contributionPercent = 50, .maxCashout = 450};
    run.game = game;
    // Inputs() is taken only after params, terms and game are set, and the later steps all read
    // from it.
    const sim::RunInputs inputs = run.Inputs();
    sim::PrepareRun(inputs, run.results);
    const engine::RunStats stats = engine::RunSimulations({.inputs = inputs, .seed = run.seed}, run.results);
    run.errors = engine::RunStandardErrors(run.params, run.results, stats);
    // Standard errors are marked invalid when the run exceeds the generator's period.
    run.errorsValid = !engine::ExceedsGeneratorPeriod(run.params, run.results, stats);
    run.figures = engine::RunOfferFigures(run.params, stats);
    run.figureErrors = engine::RunOfferFigureErrors(run.params, run.figures);
    run.exact = exact::ComputeExact(inputs);
    // The histogram report is built last, from the finished results.
    sim::BuildHistogramReport(run.params, run.results);
    return run;
}

// A search of bet plans on two games, ranked under a max bust with decimals that leaves some out.
struct PlanSearch {
    plan::PlanRequest request;
    plan::SearchResult search;
    plan::Ranking ranking;
    // The decimal in maxBust puts a written decimal into the ranking's texts.
    std::optional<double> maxBust = 30.5;
    std::optional<plan::Plan> own = plan::Plan{2, 0, 0};

    PlanSearch() {
        request.offer.houseEdge = 1.35;
        request.terms.maxCashout = 450;
        request.bets = {1, 2, 3, 5};
        request.newBets = {1, 4};
        request.onBalances = {210, 250};
        request.games = {sim::EvenGame(), BuiltIn("roulette-eu-red")};
        // std::get throws if EnumeratePlans refused the request, which fails the test.
        search = plan::EvaluatePlans(request, std::get<plan::PlanSet>(plan::EnumeratePlans(request)), {});
        ranking = plan::RankPlans(search.plans, plan::Objective::kAverageWin, maxBust);
    }

    output::PlanReport Report() const {
        // The report points into this object's members, so it is valid only while this PlanSearch
        // lives.
        return {&request, &search, &ranking, &output::kObjectives[0], maxBust, own, {}};
    }
};

// Adapts a stream writer to a string, so that it fits a Case.
std::string Written(void (*write)(std::ostream&, const output::RunOutput&), const output::RunOutput& run) {
    std::ostringstream out;
    write(out, run);
    return out.str();
}

struct Case {
    const char* name;
    std::function<std::string()> write;
};

// Each text written under "C", then under a comma for the decimal point in C and in C++: the
// same bytes. The records are made once; the rows write them.
void ExpectTheSameUnderACommaLocale(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first write runs under the locale already in force. The guard is gone before the
        // comparison, so a failure message is printed under that locale.
        const std::string expected = c.write();
        std::string hostile;
        {
            const test::CommaLocale comma;
            // If the comma locale is missing, the ASSERT returns and leaves the remaining cases
            // unchecked.
            ASSERT_TRUE(comma.Active());
            hostile = c.write();
        }
        EXPECT_EQ(hostile, expected);
    }
}

TEST(HostileLocale, CommaDecimalLocaleChangesNothing) {
    ExpectTheSameUnderACommaLocale({{"field_texts_and_report", FieldTranscript}, {"slot_texts", SlotTranscript}});
    const std::string expected = FieldTranscript();
    // These checks guard against both sides being wrong the same way: the report's row text and
    // "0.4975" must appear under the default locale.
    EXPECT_NE(expected.find("   1001\t-   2000\t"), std::string::npos);
    EXPECT_NE(expected.find("0.4975"), std::string::npos);
    EXPECT_NE(SlotTranscript().find("slot:return=96.5,sd=8.25,hit=25.5,max=4999.99\n"), std::string::npos);
}

// The run's, the games' and the planner's exports and charts. A run without players has shares
// that are not numbers, written as null, empty cells and bars of nothing.
TEST(HostileLocale, ExportsAndChartsChangeNothing) {
    const sim::Game pokerGame = BuiltIn("jacks-or-better-9-6");
    const output::RunOutput run = SeededRun(500);
    // With no players the shares are not numbers, which exercises null and empty output.
    const output::RunOutput none = SeededRun(0);
    const output::RunOutput poker = SeededRun(500, pokerGame);
    const PlanSearch plans;
    const auto chart = [](const output::RunOutput& r) {
        return chart::HistogramSvg(
            r.params, r.results, &*r.exact,
            {.standardErrors = true, .caption = output::RunCaption(r.params, r.terms, r.seed, r.game)});
    };
    const auto gameJson = [&] {
        std::ostringstream out;
        output::WriteGameJson(out, pokerGame, 1.35);
        output::WriteGameJson(out, BuiltIn("loose-deuces"), 1.35);
        output::WriteGamesJson(out, game::BuiltInGames(), 1.35);
        return out.str();
    };
    // A slot and a machine with decimals, read from their files, shown and written back.
    const auto gameFiles = [] {
        std::string out;
        for (const char* text : {R"({"slot": {"return": 96.5, "sd": 8.25, "hit": 25.5, "max": 5000.5}})",
                                 R"({"videoPoker": {"pays": [{"hand": "four-of-a-kind", "pays": 25.5},
                                     {"hand": "pair", "pays": 1.25}]}})"}) {
            const auto description = game::ParseGameDescriptionJson(text, "g.json");
            out += game::GameFileJson(std::get<game::GameDescription>(description));
            if (std::holds_alternative<game::SlotMachine>(std::get<game::GameDescription>(description))) {
                out += output::GameText(std::get<sim::Game>(game::ParseGameJson(text, "g.json")), 1.35);
            }
        }
        return out;
    };
    ExpectTheSameUnderACommaLocale({
        {"report",
         [&] {
             sim::SimResults results = run.results;
             sim::BuildHistogramReport(run.params, results);
             return results.reportText;
         }},
        {"run_csv", [&] { return output::HistogramCsv(run.params, run.results, &*run.exact); }},
        {"run_csv_without_players", [&] { return output::HistogramCsv(none.params, none.results, &*none.exact); }},
        {"run_json", [&] { return Written(output::WriteRunJson, run); }},
        {"run_json_without_players", [&] { return Written(output::WriteRunJson, none); }},
        {"offer_figures", [&] { return output::OfferFiguresTable(run.Inputs(), &*run.exact, &run, ','); }},
        {"histogram_chart", [&] { return chart(run); }},
        {"histogram_chart_without_players", [&] { return chart(none); }},
        {"game_run_csv", [&] { return output::HistogramCsv(poker.params, poker.results, &*poker.exact); }},
        {"game_run_json", [&] { return Written(output::WriteRunJson, poker); }},
        {"game_offer_figures", [&] { return output::OfferFiguresTable(poker.Inputs(), &*poker.exact, &poker, '\t'); }},
        {"game_histogram_chart", [&] { return chart(poker); }},
        {"games_text",
         [&] {
             return output::GamesText(game::BuiltInGames(), 1.35) + output::GameText(pokerGame, 1.35) +
                    output::GameText(BuiltIn("loose-deuces"), 1.35);
         }},
        {"games_json", gameJson},
        {"game_files", gameFiles},
        {"plans_csv", [&] { return output::PlansCsv(plans.request, plans.ranking.plans); }},
        {"plans_json",
         [&] {
             std::ostringstream out;
             output::WritePlanJson(out, plans.Report());
             return out.str();
         }},
        {"risk_reward_chart",
         [&] {
             return output::RiskRewardChartSvg(plans.request, plans.ranking, output::kObjectives[0].words,
                                               output::RankOf(plans.ranking, plans.own));
         }},
    });
    // The max bust must leave out at least one plan and keep at least one, so the plan exports and
    // the chart cover both.
    EXPECT_GT(plans.ranking.aboveMaxBust, 0u);
    EXPECT_FALSE(plans.ranking.plans.empty());
}

// Their counts went through a stream that took the locale's digit grouping: "p = 16.163/32.768".
TEST(HostileLocale, RunAndPlanTextsChangeNothing) {
    // The same three runs and the same plan search as the exports test, here written as plain
    // text.
    const output::RunOutput run = SeededRun(500);
    const output::RunOutput none = SeededRun(0);
    const output::RunOutput poker = SeededRun(500, BuiltIn("jacks-or-better-9-6"));
    const PlanSearch plans;
    ExpectTheSameUnderACommaLocale({
        {"run_text", [&] { return output::RunText(run, {.errors = true, .figures = true}); }},
        {"run_text_without_players", [&] { return output::RunText(none, {.errors = true, .figures = true}); }},
        {"game_run_text", [&] { return output::RunText(poker, {.errors = true, .figures = true}); }},
        {"plan_text", [&] { return output::PlanText(plans.Report(), 5, "dravolin-cli"); }},
    });
}

}  // namespace
}  // namespace dravolin
