#include "chart/HistogramChart.h"
#include "cli/Commands.h"
#include "cli/OfferOptions.h"
#include "output/Csv.h"
#include "output/RunText.h"
#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "engine/StandardErrors.h"
#include "exact/ExactModel.h"
#include "sim/Clock.h"
#include "sim/Report.h"
#include "sim/RunRules.h"
#include "sim/SimRandom.h"

#include <charconv>
#include <ostream>

#ifndef DRAVOLIN_VERSION
#define DRAVOLIN_VERSION "1.1"
#endif

namespace dravolin::cli {
namespace {

using sim::SimParams;
using sim::SimResults;

std::optional<std::uint32_t> parseSeed(const std::string& text) {
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || text.front() < '0' || text.front() > '9' || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

nlohmann::ordered_json errorsJson(const sim::FigureErrors& e) {
    return {{"averageWin", e.averageWin},
            {"lostPercent", e.lostPercent},
            {"inRangePercent", e.inRangePercent},
            {"newBetPercent", e.newBetPercent}};
}

nlohmann::ordered_json percentilesJson(const exact::NetWinPercentiles& q) {
    return {{"p10", q.p10}, {"p25", q.p25}, {"p50", q.p50}, {"p75", q.p75}, {"p90", q.p90}};
}

void printJson(std::ostream& out, const output::RunOutput& run) {
    const SimParams& p = run.params;
    const SimResults& r = run.results;
    const nlohmann::ordered_json params = {
        {"bet", p.bet},
        {"histogramGap", p.histogramGap},
        {"newBet", p.newBet},
        {"newBetBalance", p.newBetBalance},
        {"houseEdge", p.houseEdge},
        {"bonus", p.bonus},
        {"deposit", p.deposit},
        {"wagerMultiple", p.wagerMultiple},
        {"rangeStart", p.rangeStart},
        {"rangeEnd", p.rangeEnd},
        {"wagerOnDeposit", p.wagerOnDeposit},
        {"wagerOnBonus", p.wagerOnBonus},
        {"stickyBonus", p.stickyBonus},
        {"simulationCount", p.simulationCount},
    };
    const nlohmann::ordered_json results = {
        {"averageWin", r.averageWin},
        {"winProbability", r.winProbability},
        {"inRangePercent", r.inRangePercent},
        {"newBetPercent", r.newBetPercent},
        {"rounds", r.rounds},
        {"lostPercent", r.lostPercent},
        {"histogram", r.histogram},
    };
    const nlohmann::ordered_json terms = {
        {"contributionPercent", run.terms.contributionPercent},
        {"maxCashout", run.terms.maxCashout},
        {"maxBet", run.terms.maxBet},
    };
    const nlohmann::ordered_json figures = {
        {"profitPercent", run.figures.profitPercent},
        {"cappedPercent", run.figures.cappedPercent},
        {"averageWagered", run.figures.averageWagered},
    };
    nlohmann::ordered_json doc = {{"seed", run.seed},
                                  {"params", params},
                                  {"terms", terms},
                                  {"results", results},
                                  {"figures", figures},
                                  {"standardErrors", errorsJson(run.errors)},
                                  {"standardErrorsValid", run.errorsValid}};
    if (run.exact) {
        const exact::ExactResults& exact = *run.exact;
        doc["exact"] = {
            {"averageWin", exact.averageWin},
            {"lostPercent", exact.lostPercent},
            {"inRangePercent", exact.inRangePercent},
            {"newBetPercent", exact.newBetPercent},
            {"netWinSD", exact.netWinSD},
            {"histogramPercent", exact.histogramPercent},
            {"droppedMass", exact.droppedMass},
            {"winProbability", exact.winProbability},
            {"standardErrors", errorsJson(exact.standardErrors)},
            {"profitPercent", exact.profitPercent},
            {"cappedPercent", exact.cappedPercent},
            {"averageWagered", exact.averageWagered},
            {"netWinPercentiles", percentilesJson(exact.netWinPercentiles)},
            {"wageringCost", exact.wageringCost},
        };
    }
    doc["report"] = r.reportText;
    WriteJson(out, doc);
    out << '\n';
}

// The warning that a run draws past the generator's period, where its error bars fail.
void warnPeriod(std::ostream& err, const std::string& extent) {
    PrintError(err, "warning: the run can take more draws than the generator's period of 2^31 (" + extent +
                        "); later players replay earlier draws, and the standard errors are understated");
}

// Throws Stopped when a signal asked the work to end.
void checkStop() {
    if (const int signal = g_stopSignal.load(); signal != 0) throw Stopped{signal};
}

}  // namespace

int RunSimulation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const Environment& environment) {
    OfferOptions offer(Command::kRun);
    std::vector<std::string> rest = offer.Split(args);

    CLI::App app{"Plays simulated players through a casino bonus's wagering requirement and prints the "
                 "calculator's results.\nField options take their text exactly as typed into the calculator's field.",
                 kProgramName};
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_version_flag("--version", std::string(kProgramName) + " " + DRAVOLIN_VERSION);
    app.get_formatter()->column_width(34);
    app.footer("To search the bet plans of an offer: dravolin-cli plan --help");
    app.allow_extras();

    output::RunOutput run;
    RunInputs inputs;
    Flags flags;
    offer.AddTo(app, flags, inputs);
    std::string seedText;
    app.add_option("--seed", seedText, "seed of the generator (unsigned 32-bit); default: the clock")->type_name("N");
    bool json = false, exact = false, annotate = false;
    output::TextOptions textOptions;
    flags.Add(app, "--json", "print one JSON object", [&](bool on) { json = on; });
    flags.Add(app, "--exact", "also compute the figures exactly, for independent rounds", [&](bool on) { exact = on; });
    flags.Add(app, "--errors", "show the standard error after each figure of the text",
              [&](bool on) { textOptions.errors = on; });
    flags.Add(app, "--figures", "also show the chance to profit, the share capped and the dollars wagered",
              [&](bool on) { textOptions.figures = on; });
    ExportTarget csv{"--csv", {}, {}, {}};
    ExportTarget svg{"--svg", {}, {}, {}};
    app.add_option("--csv", csv.path, "write the histogram as CSV to FILE ('-': standard output)")->type_name("FILE");
    app.add_option("--svg", svg.path, "write the histogram as an SVG bar chart to FILE ('-': standard output)")
        ->type_name("FILE");
    flags.Add(app, "--annotate", "in the SVG chart, also draw a standard error on each bar and name the inputs and seed",
              [&](bool on) { annotate = on; });

    if (const std::optional<int> status =
            ParseCommandLine(app, std::move(rest), args, flags, "", out, err, environment)) {
        return *status;
    }

    std::uint32_t seed = 0;
    if (!seedText.empty() || app.count("--seed") > 0) {
        const std::optional<std::uint32_t> parsed = parseSeed(seedText);
        if (!parsed) {
            PrintError(err, "--seed: expected an unsigned 32-bit decimal number, got '" + seedText + "'");
            return 2;
        }
        seed = *parsed;
    } else {
        seed = sim::ClockSeed();
    }
    if (const std::optional<std::string> error = offer.Read(inputs)) {
        PrintError(err, *error);
        return 2;
    }
    const SimParams& params = inputs.params;
    const sim::OfferTerms& terms = inputs.terms;
    if (const std::optional<int> status = CheckExports({&csv, &svg}, app, json ? "the JSON results" : nullptr, err)) {
        return *status;
    }
    if (exact) {
        if (const std::optional<std::string> refusal = exact::ExactRefusal(inputs)) {
            PrintError(err, "--exact: " + *refusal);
            return 2;
        }
    }
    if (const std::optional<int> status = OpenExports({&csv, &svg}, err)) return *status;

    run.seed = seed;
    run.params = params;
    run.terms = terms;
    SimResults& results = run.results;
    sim::PrepareRun(inputs, results);
    // Simulations x rounds is known now: say so before the run, not after it.
    const std::int64_t planned = std::int64_t{params.simulationCount} * results.rounds;
    const bool plannedBeyond = params.simulationCount > 0 && results.rounds > 0 &&
                               static_cast<std::uint64_t>(planned) > sim::kGeneratorPeriod;
    if (plannedBeyond) {
        warnPeriod(err, std::to_string(params.simulationCount) + " simulations x " + std::to_string(results.rounds) +
                            " rounds");
    }
    {
        const SignalCatcher catcher(environment.catchSignals);
        TerminalProgress progress(err, environment.terminal);
        try {
            const engine::ProgressHook hook = [&](std::int32_t i) {
                checkStop();
                progress.Show([&] { return sim::FormatProgressLine(i, params.simulationCount); });
            };
            const engine::RunStats stats = engine::RunSimulations({inputs, seed, hook, {}}, results);
            progress.Clear();
            run.errors = engine::RunStandardErrors(params, results, stats);
            run.errorsValid = !engine::ExceedsGeneratorPeriod(params, results, stats);
            run.figures = engine::RunOfferFigures(params, stats);
            run.figureErrors = engine::RunOfferFigureErrors(params, run.figures);
            // A bet switch can add draws beyond the plan.
            if (!run.errorsValid && !plannedBeyond) warnPeriod(err, std::to_string(stats.roundsPlayed) + " draws made");
            if (exact) {
                TerminalProgress exactProgress(err, environment.terminal, std::chrono::seconds(1));
                exact::ExactProgress report;
                report.report = [&](std::int64_t done, std::int64_t total) {
                    checkStop();
                    exactProgress.Show([&] {
                        const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
                        std::string line = "  exact figures: " + std::to_string(static_cast<int>(share * 100)) + " %, " +
                                           Duration(exactProgress.Elapsed());
                        if (share > 0.02) {
                            line += ", about " + Duration(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                     exactProgress.Elapsed() * ((1.0 - share) / share))) + " left";
                        }
                        return line;
                    });
                };
                run.exact = exact::ComputeExact(inputs, &report);
            }
            checkStop();
        } catch (const Stopped& stopped) {
            progress.Clear();
            PrintError(err, "stopped; nothing was written");
            return StoppedStatus(stopped.signal);
        }
    }
    sim::BuildHistogramReport(params, results);

    const exact::ExactResults* exactShown = run.exact ? &*run.exact : nullptr;
    if (!csv.path.empty()) csv.content = output::HistogramCsv(params, results, exactShown);
    if (!svg.path.empty()) {
        chart::HistogramChartOptions chartOptions;
        if (annotate) {
            chartOptions.standardErrors = true;
            chartOptions.caption = output::RunCaption(params, terms, seed);
        }
        svg.content = chart::HistogramSvg(params, results, exactShown, chartOptions);
    }
    if (const std::optional<int> status = WriteExports({&csv, &svg}, err)) return *status;

    if (csv.path == "-") {
        out << csv.content;
    } else if (svg.path == "-") {
        out << svg.content;
    } else if (json) {
        printJson(out, run);
    } else {
        out << output::RunText(run, textOptions);
    }
    return FinishOutput(out, err, environment);
}

}  // namespace dravolin::cli
