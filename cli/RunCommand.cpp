#include "chart/HistogramChart.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Errors.h"
#include "cli/ExitStatus.h"
#include "cli/Exports.h"
#include "cli/OfferOptions.h"
#include "cli/OfferSource.h"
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
#include <memory>
#include <new>
#include <ostream>

#ifndef DRAVOLIN_VERSION
#define DRAVOLIN_VERSION "1.1"
#endif

namespace dravolin::cli {
namespace {

using sim::SimParams;
using sim::SimResults;

// Everything the command line of a run is read into, beside the offer's own options.
struct RunArguments {
    RunInputs inputs;
    Flags flags;
    std::string seedText;
    bool json = false;
    bool exact = false;
    std::string exactMemoryText;
    std::uint64_t exactMemory = exact::kDefaultExactMemory;
    bool annotate = false;
    output::TextOptions textOptions;
    std::string offerPath;
    Exports exports{"--csv", "--svg", kSaveOfferOption};
    OfferSource offerFile;
    std::function<std::string(const std::string&)> named = [](const std::string& error) { return error; };
};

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

// The parser's settings, the offer's options, then the run's own, in the order --help lists them.
void AddRunOptions(CLI::App& app, OfferOptions& offer, RunArguments& a) {
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_version_flag("--version", std::string(kProgramName) + " " + DRAVOLIN_VERSION);
    app.get_formatter()->column_width(34);
    app.footer(
        "To search the bet plans of an offer: dravolin-cli plan --help\nTo compare offers from their files: "
        "dravolin-cli compare --help\nTo list the games: dravolin-cli games");
    app.allow_extras();

    offer.AddTo(app, a.flags, a.inputs);
    app.add_option(kOfferOption, a.offerPath, "read the offer from FILE (JSON); the options given override its values")
        ->type_name("FILE");
    app.add_option(kSaveOfferOption, a.exports[kSaveOfferOption].path,
                   "also write the offer, every option, as JSON to FILE ('-': standard output)")
        ->type_name("FILE");
    app.add_option("--seed", a.seedText, "seed of the generator (unsigned 32-bit); default: the clock")->type_name("N");
    a.flags.Add(app, "--json", "print one JSON object", [&a](bool on) { a.json = on; });
    a.flags.Add(app, "--exact", "also compute the figures exactly, for independent rounds",
                [&a](bool on) { a.exact = on; });
    AddExactMemoryOption(app, a.exactMemoryText);
    a.flags.Add(app, "--errors", "show the standard error after each figure of the text",
                [&a](bool on) { a.textOptions.errors = on; });
    a.flags.Add(app, "--figures", "also show the chance to profit, the share capped and the dollars wagered",
                [&a](bool on) { a.textOptions.figures = on; });
    app.add_option("--csv", a.exports["--csv"].path, "write the histogram as CSV to FILE ('-': standard output)")
        ->type_name("FILE");
    app.add_option("--svg", a.exports["--svg"].path,
                   "write the histogram as an SVG bar chart to FILE ('-': standard output)")
        ->type_name("FILE");
    a.flags.Add(app, "--annotate",
                "in the SVG chart, also draw a standard error on each bar and name the inputs and seed",
                [&a](bool on) { a.annotate = on; });
}

// The seed given, or else the clock's; nullopt once a bad one has been reported.
std::optional<std::uint32_t> ChooseSeed(const CLI::App& app, const std::string& text, std::ostream& err) {
    if (text.empty() && app.count("--seed") == 0) return sim::ClockSeed();
    const std::optional<std::uint32_t> parsed = ParseSeed(text);
    if (!parsed) PrintError(err, "--seed: expected an unsigned 32-bit decimal number, got '" + text + "'");
    return parsed;
}

// The offer, the exports and what --exact can answer, before any work. The exit status to stop
// with, after saying why.
std::optional<int> CheckRun(const OfferOptions& offer, RunArguments& a, std::ostream& err) {
    if (const std::optional<std::string> error = offer.Read(a.inputs)) {
        PrintError(err, a.named(*error));
        return kExitUsage;
    }
    if (OfferOptions::NamesGameFile(offer.GameText())) a.exports.Protect("--game", offer.GameText());
    if (!a.offerFile.Path().empty()) a.exports.Protect(kOfferOption, a.offerFile.Path(), kSaveOfferOption);
    if (const std::optional<int> status = a.exports.Check(a.json ? "the JSON results" : nullptr, err)) return status;
    if (const std::optional<std::string> error = ReadExactMemory(a.exactMemoryText, a.exactMemory)) {
        PrintError(err, *error);
        return kExitUsage;
    }
    if (a.exact) {
        if (const std::optional<std::string> why = ExactRefusalText(a.inputs, a.exactMemory)) {
            PrintError(err, "--exact: " + *why);
            return kExitUsage;
        }
    }
    return a.exports.Open(err);
}

// Simulations x rounds is known before the run: say so before it, not after it. Whether it did.
bool WarnPlannedPeriod(const SimParams& params, const SimResults& prepared, std::ostream& err) {
    const std::int64_t planned = std::int64_t{params.simulationCount} * prepared.rounds;
    const bool beyond = params.simulationCount > 0 && prepared.rounds > 0 &&
                        static_cast<std::uint64_t>(planned) > sim::kGeneratorPeriod;
    if (beyond) {
        WarnPeriod(err, std::to_string(params.simulationCount) + " simulations x " + std::to_string(prepared.rounds) +
                            " rounds");
    }
    return beyond;
}

// Plays the players, showing how many are done, and their figures with their errors.
void PlayPlayers(const RunInputs& inputs, std::uint32_t seed, bool plannedBeyond, TerminalProgress& progress,
                 std::ostream& err, output::RunOutput& run) {
    const SimParams& params = inputs.params;
    const engine::ProgressHook hook = [&](std::int32_t i) {
        CheckStop();
        progress.Show([&] { return sim::FormatProgressLine(i, params.simulationCount); });
    };
    const engine::RunStats stats = engine::RunSimulations({inputs, seed, hook, {}, [] { CheckStop(); }}, run.results);
    progress.Clear();
    run.errors = engine::RunStandardErrors(params, run.results, stats);
    run.errorsValid = !engine::ExceedsGeneratorPeriod(params, run.results, stats);
    run.figures = engine::RunOfferFigures(inputs, stats);
    run.figureErrors = engine::RunOfferFigureErrors(params, run.figures);
    // A bet switch can add draws beyond the plan.
    if (!run.errorsValid && !plannedBeyond) WarnPeriod(err, std::to_string(stats.roundsPlayed) + " draws made");
}

// The exact answer, with a progress line of its own once it has taken a second.
void AnswerExactly(const RunArguments& a, std::ostream& err, const Environment& environment, output::RunOutput& run) {
    TerminalProgress exactProgress(err, environment.terminal, std::chrono::seconds(1));
    exact::ExactProgress report;
    report.memory = a.exactMemory;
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
    run.exact = exact::ComputeExact(a.inputs, &report);
}

// The run, then the exact answer when asked for, until a signal stops them: the exit status of
// the stop, after saying so, or nullopt.
std::optional<int> RunUnlessStopped(const RunArguments& a, bool plannedBeyond, std::ostream& err,
                                    const Environment& environment, output::RunOutput& run) {
    const SignalCatcher catcher(environment.catchSignals);
    TerminalProgress progress(err, environment.terminal);
    try {
        PlayPlayers(a.inputs, run.seed, plannedBeyond, progress, err, run);
        if (a.exact) AnswerExactly(a, err, environment, run);
        CheckStop();
    } catch (const Stopped& stopped) {
        progress.Clear();
        PrintError(err, "stopped; nothing was written");
        return StoppedStatus(stopped.signal);
    } catch (const exact::ExactTooLarge& tooLarge) {
        // Refused as the walk grew: as a refusal before the run, nothing written.
        progress.Clear();
        PrintError(err, std::string("--exact: ") + tooLarge.what() + ", or raise --exact-memory; nothing was written");
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        progress.Clear();
        PrintError(err,
                   "--exact: the computer has less free memory than the walk needs; lower --exact-memory, "
                   "or the wagering requirement; nothing was written");
        return kExitFailure;
    }
    return std::nullopt;
}

// The histogram's CSV and SVG, for the exports asked for.
void FormExports(const OfferOptions& offer, RunArguments& a, const output::RunOutput& run) {
    const SimParams& params = run.params;
    const exact::ExactResults* exactShown = run.exact ? &*run.exact : nullptr;
    ExportTarget& csv = a.exports["--csv"];
    ExportTarget& svg = a.exports["--svg"];
    if (!csv.path.empty()) csv.content = output::HistogramCsv(params, run.results, exactShown);
    if (ExportTarget& saved = a.exports[kSaveOfferOption]; saved.Wanted()) {
        saved.content = SavedOffer(offer, a.inputs, a.offerFile.Name());
    }
    if (!svg.path.empty()) {
        chart::HistogramChartOptions chartOptions;
        if (!sim::IsEven(a.inputs.game)) chartOptions.gameName = a.inputs.game.name;
        if (a.annotate) {
            chartOptions.standardErrors = true;
            chartOptions.caption = output::RunCaption(params, a.inputs.terms, run.seed, a.inputs.game);
        }
        svg.content = chart::HistogramSvg(params, run.results, exactShown, chartOptions);
    }
}

// A run's command line, read.
struct RunCommandLine {
    RunCommandLine(std::ostream& err, const Environment& environment) : offer(Command::kRun, err, environment) {}

    OfferOptions offer;
    CLI::App app{
        "Plays simulated players through a casino bonus's wagering requirement and prints the "
        "calculator's results.\nField options take their text exactly as typed into the calculator's field.",
        kProgramName};
    RunArguments a;
};

// Reads `args` into `line`: the exit status to stop with, or nullopt.
std::optional<int> ParseRun(RunCommandLine& line, const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err, const Environment& environment) {
    std::vector<std::string> rest = line.offer.Split(args);
    AddRunOptions(line.app, line.offer, line.a);
    return ParseCommandLine(line.app, std::move(rest), args, line.a.flags, "", out, err, environment);
}

}  // namespace

int RunSimulation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const Environment& environment) {
    auto line = std::make_unique<RunCommandLine>(err, environment);
    if (const std::optional<int> status = ParseRun(*line, args, out, err, environment)) return *status;
    if (const std::optional<int> status = ReadOverOffer(line, args, Command::kRun, ParseRun, out, err, environment)) {
        return *status;
    }
    OfferOptions& offer = line->offer;
    CLI::App& app = line->app;
    RunArguments& a = line->a;
    for (ExportTarget& target : a.exports.Targets()) target.given = app.count(target.option) > 0;
    const std::optional<std::uint32_t> seed = ChooseSeed(app, a.seedText, err);
    if (!seed) return kExitUsage;
    if (const std::optional<int> status = CheckRun(offer, a, err)) return *status;

    output::RunOutput run;
    run.seed = *seed;
    run.params = a.inputs.params;
    run.terms = a.inputs.terms;
    run.game = a.inputs.game;
    run.spinGame = a.inputs.spinGame;
    sim::PrepareRun(a.inputs, run.results);
    const bool plannedBeyond = WarnPlannedPeriod(run.params, run.results, err);
    if (const std::optional<int> status = RunUnlessStopped(a, plannedBeyond, err, environment, run)) return *status;
    sim::BuildHistogramReport(run.params, run.results);
    FormExports(offer, a, run);
    return a.exports.Deliver(out, err, environment, [&](std::ostream& results) {
        if (a.json) {
            output::WriteRunJson(results, run);
        } else {
            results << output::RunText(run, a.textOptions);
        }
    });
}

}  // namespace dravolin::cli
