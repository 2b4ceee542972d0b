#include "chart/HistogramChart.h"
#include "cli/ExitStatus.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Errors.h"
#include "cli/Exports.h"
#include "cli/OfferOptions.h"
#include "cli/Signals.h"
#include "cli/TerminalProgress.h"
#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "engine/StandardErrors.h"
#include "exact/ExactModel.h"
#include "output/Csv.h"
#include "output/Json.h"
#include "output/ProgressText.h"
#include "output/RunText.h"
#include "sim/Clock.h"
#include "sim/Report.h"
#include "sim/RunRules.h"
#include "sim/SimRandom.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <ostream>

#ifndef DRAVOLIN_VERSION
#define DRAVOLIN_VERSION "1.1"
#endif

namespace dravolin::cli {
namespace {

using sim::SimParams;
using sim::SimResults;

std::optional<std::uint32_t> ParseSeed(const std::string& text) {
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || text.front() < '0' || text.front() > '9' || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The warning that a run draws past the generator's period, where its error bars fail.
void WarnPeriod(std::ostream& err, const std::string& extent) {
    PrintError(err, "warning: the run can take more draws than the generator's period of 2^31 (" + extent +
                        "); later players replay earlier draws, and the standard errors are understated");
}

}  // namespace

int RunSimulation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const Environment& environment) {
    OfferOptions offer(Command::kRun, err, environment);
    std::vector<std::string> rest = offer.Split(args);

    CLI::App app{"Plays simulated players through a casino bonus's wagering requirement and prints the "
                 "calculator's results.\nField options take their text exactly as typed into the calculator's field.",
                 kProgramName};
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_version_flag("--version", std::string(kProgramName) + " " + DRAVOLIN_VERSION);
    app.get_formatter()->column_width(34);
    app.footer("To search the bet plans of an offer: dravolin-cli plan --help\nTo list the games: dravolin-cli games");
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
    Exports exports{"--csv", "--svg"};
    ExportTarget& csv = exports["--csv"];
    ExportTarget& svg = exports["--svg"];
    app.add_option("--csv", csv.path, "write the histogram as CSV to FILE ('-': standard output)")->type_name("FILE");
    app.add_option("--svg", svg.path, "write the histogram as an SVG bar chart to FILE ('-': standard output)")
        ->type_name("FILE");
    flags.Add(app, "--annotate", "in the SVG chart, also draw a standard error on each bar and name the inputs and seed",
              [&](bool on) { annotate = on; });

    if (const std::optional<int> status =
            ParseCommandLine(app, std::move(rest), args, flags, "", out, err, environment)) {
        return *status;
    }
    for (ExportTarget& target : exports.Targets()) target.given = app.count(target.option) > 0;

    std::uint32_t seed = 0;
    if (!seedText.empty() || app.count("--seed") > 0) {
        const std::optional<std::uint32_t> parsed = ParseSeed(seedText);
        if (!parsed) {
            PrintError(err, "--seed: expected an unsigned 32-bit decimal number, got '" + seedText + "'");
            return kExitUsage;
        }
        seed = *parsed;
    } else {
        seed = sim::ClockSeed();
    }
    if (const std::optional<std::string> error = offer.Read(inputs)) {
        PrintError(err, *error);
        return kExitUsage;
    }
    const SimParams& params = inputs.params;
    const sim::OfferTerms& terms = inputs.terms;
    if (OfferOptions::NamesGameFile(offer.GameText())) exports.Protect("--game", offer.GameText());
    if (const std::optional<int> status = exports.Check(json ? "the JSON results" : nullptr, err)) return *status;
    if (exact) {
        if (const std::optional<sim::Refusal> refusal = exact::CheckExact(inputs)) {
            PrintError(err, "--exact: " + refusal->reason);
            return kExitUsage;
        }
    }
    if (const std::optional<int> status = exports.Open(err)) return *status;

    run.seed = seed;
    run.params = params;
    run.terms = terms;
    run.game = inputs.game;
    SimResults& results = run.results;
    sim::PrepareRun(inputs, results);
    // Simulations x rounds is known now: say so before the run, not after it.
    const std::int64_t planned = std::int64_t{params.simulationCount} * results.rounds;
    const bool plannedBeyond = params.simulationCount > 0 && results.rounds > 0 &&
                               static_cast<std::uint64_t>(planned) > sim::kGeneratorPeriod;
    if (plannedBeyond) {
        WarnPeriod(err, std::to_string(params.simulationCount) + " simulations x " + std::to_string(results.rounds) +
                            " rounds");
    }
    {
        const SignalCatcher catcher(environment.catchSignals);
        TerminalProgress progress(err, environment.terminal);
        try {
            const engine::ProgressHook hook = [&](std::int32_t i) {
                CheckStop();
                progress.Show([&] { return sim::FormatProgressLine(i, params.simulationCount); });
            };
            const engine::RunStats stats = engine::RunSimulations({inputs, seed, hook, {}, [] { CheckStop(); }}, results);
            progress.Clear();
            run.errors = engine::RunStandardErrors(params, results, stats);
            run.errorsValid = !engine::ExceedsGeneratorPeriod(params, results, stats);
            run.figures = engine::RunOfferFigures(params, stats);
            run.figureErrors = engine::RunOfferFigureErrors(params, run.figures);
            // A bet switch can add draws beyond the plan.
            if (!run.errorsValid && !plannedBeyond) WarnPeriod(err, std::to_string(stats.roundsPlayed) + " draws made");
            if (exact) {
                TerminalProgress exactProgress(err, environment.terminal, std::chrono::seconds(1));
                exact::ExactProgress report;
                report.report = [&](std::int64_t done, std::int64_t total) {
                    CheckStop();
                    exactProgress.Show([&] {
                        const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
                        std::string line = "  exact figures: " + std::to_string(static_cast<int>(share * 100)) + " %, " +
                                           output::ElapsedText(exactProgress.Elapsed());
                        const std::string left = output::TimeLeftText(exactProgress.Elapsed(), share);
                        return left.empty() ? line : line + ", " + left;
                    });
                };
                run.exact = exact::ComputeExact(inputs, &report);
            }
            CheckStop();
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
        if (!sim::IsEven(inputs.game)) chartOptions.gameName = inputs.game.name;
        if (annotate) {
            chartOptions.standardErrors = true;
            chartOptions.caption = output::RunCaption(params, terms, seed, inputs.game);
        }
        svg.content = chart::HistogramSvg(params, results, exactShown, chartOptions);
    }
    return exports.Deliver(out, err, environment, [&](std::ostream& results) {
        if (json) {
            output::WriteRunJson(results, run);
        } else {
            results << output::RunText(run, textOptions);
        }
    });
}

}  // namespace dravolin::cli
