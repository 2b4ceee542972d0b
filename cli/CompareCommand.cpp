/*
 * Compares offers, each read from its own file, by working each one out exactly, then ranking them
 * and printing or exporting the result. RunCompare parses the command line and reads the settings.
 * It then reads each offer by parsing the command line again under that file's values, and checks
 * and opens the exports before any work starts. Under a SignalCatcher, WorkOut plans each offer
 * first when --bets is given and then walks it exactly. Errors thrown during the work reach
 * RunCompare, which clears the progress line, reports that nothing was written and returns a
 * status. Only after that are the ranked offers written as CSV, SVG, JSON or text.
 */
#include "chart/NetWinChart.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Errors.h"
#include "cli/ExitStatus.h"
#include "cli/Exports.h"
#include "cli/OfferOptions.h"
#include "cli/OfferSource.h"
#include "cli/Signals.h"
#include "cli/TerminalProgress.h"
#include "exact/ExactModel.h"
#include "output/Json.h"
#include "output/OfferComparison.h"
#include "output/PlanOutput.h"
#include "output/ProgressText.h"
#include "plan/BetPlanner.h"
#include "plan/PlanList.h"
#include "text/FieldText.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <new>
#include <ostream>
#include <stop_token>
#include <tuple>

namespace dravolin::cli {
namespace {

constexpr const char* kCompareDescription =
    "Works out offers exactly, each from its offer file, and shows them side by side, ranked by an objective. With "
    "--bets, each offer is planned first, as dravolin-cli plan plans it, and compared at its best plan.\n"
    "Offer options given apply to every offer, over its file's values.";

// Everything the command line of a comparison is read into, beside an offer's own options.
struct CompareArguments {
    RunInputs inputs;
    Flags flags;
    std::vector<std::string> files;
    std::vector<std::string> offerFiles;
    // The default "ev" makes a missing --objective match the ev objective.
    std::string objectiveText = "ev";
    // The plan lists are kept as raw text. ReadSettings uses app.count to tell an option given an
    // empty value from an option never given.
    std::string betsText, newBetsText, balancesText, cashBetsText, cashOutAtsText, maxBustText;
    std::string threadsText = "0", exactMemoryText;
    bool json = false;
    Exports exports{"--csv", "--svg"};
};

// What the arguments say to work out beside each offer, and how to rank it.
struct CompareSettings {
    const output::ObjectiveName* objective = nullptr;
    std::uint64_t exactMemory = exact::kDefaultExactMemory;
    bool planned = false;
    plan::PlanRequest lists;  // the plan lists, when planned
    std::optional<double> maxBust;
    unsigned threads = 0;
};

// The parser's options are bound by reference to fields of `a` and `offer`, so a line must stay at
// the address where its options were added.
struct CompareCommandLine {
    CompareCommandLine(std::ostream& err, const Environment& environment)
        : offer(Command::kCompare, err, environment), err(err), environment(environment) {}

    OfferOptions offer;
    std::ostream& err;  // where reading a game says what it does, and its environment
    const Environment& environment;
    CLI::App app{kCompareDescription, std::string(kProgramName) + " compare"};
    CompareArguments a;
};

void AddCompareOptions(CLI::App& app, OfferOptions& offer, CompareArguments& a) {
    // A repeated option keeps its last value, the same way the flags do. --offer alone overrides
    // this so that it collects every file.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.get_formatter()->column_width(34);
    app.footer(
        "An offer file is a JSON object of the options above without their dashes, in camelCase, and a \"name\": "
        "{\"name\": \"Casino A\", \"deposit\": 100, \"bonus\": 100, \"wr\": 35}. dravolin-cli --save-offer writes "
        "one.\nPlan lists: values, ranges and stepped ranges, joined by commas, such as 1,2,5 or 1-200 or 10-100/10.");
    // Extras do not stop the parse; ParseCommandLine reports them afterwards through
    // UnexpectedArguments.
    app.allow_extras();

    app.add_option("offers", a.files, "the offer files to compare")->type_name("FILE");
    app.add_option(kOfferOption, a.offerFiles, "also compare the offer in FILE")
        ->type_name("FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    offer.AddTo(app, a.flags, a.inputs);
    app.add_option("--objective", a.objectiveText,
                   "rank by ev (the average win), profit (the chance to profit) or median (the median net win) [ev]")
        ->type_name("NAME");
    app.add_option("--bets", a.betsText, "plan each offer first: the bets to try")->type_name("LIST");
    app.add_option("--new-bets", a.newBetsText, "bets to switch to, with --on-balances")->type_name("LIST");
    app.add_option("--on-balances", a.balancesText, "balances to switch on, with --new-bets")->type_name("LIST");
    app.add_option("--cash-bets", a.cashBetsText, "with --parachute: cash bets to try, every one with every plan")
        ->type_name("LIST");
    app.add_option("--cash-out-ats", a.cashOutAtsText,
                   "with --parachute: cash-out lines to try, every one with every plan")
        ->type_name("LIST");
    app.add_option("--max-bust", a.maxBustText, "leave out plans whose bust rate is above PCT")->type_name("PCT");
    app.add_option("--threads", a.threadsText, "threads to plan on; 0: one per core [0]")->type_name("N");
    AddExactMemoryOption(app, a.exactMemoryText);
    a.flags.Add(app, "--json", "print one JSON object with every offer", [&a](bool on) { a.json = on; });
    app.add_option("--csv", a.exports["--csv"].path,
                   "write the chance to end with at most each net win, a column per offer, as CSV to FILE ('-': "
                   "standard output)")
        ->type_name("FILE");
    app.add_option("--svg", a.exports["--svg"].path,
                   "write the chance to end with at most each net win, a line per offer, as SVG to FILE ('-': "
                   "standard output)")
        ->type_name("FILE");
}

std::optional<int> ParseCompare(CompareCommandLine& line, const std::vector<std::string>& args, std::ostream& out,
                                std::ostream& err, const Environment& environment) {
    std::vector<std::string> rest = line.offer.Split(args);
    for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
        // The value after --max-bust is joined to it with "=". For example "--max-bust -0" becomes
        // "--max-bust=-0", one argument. The scan stops at "--" and at the last argument, because
        // a trailing --max-bust has nothing to join.
        if (rest[i] == "--") break;
        if (rest[i] == "--max-bust") {  // a percent such as -0 would read as an option
            rest[i] += "=" + rest[i + 1];
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
    AddCompareOptions(line.app, line.offer, line.a);
    return ParseCommandLine(line.app, std::move(rest), args, line.a.flags, "compare", out, err, environment);
}

std::optional<std::string> ReadCompareList(const char* option, const std::string& text,
                                           std::vector<std::int32_t>& values) {
    const auto parsed = plan::ParsePlanList(text);
    // ParsePlanList returns either a refusal or the list; a refusal's reason gets the option's
    // name in front of it.
    if (const auto* refusal = std::get_if<sim::Refusal>(&parsed)) return std::string(option) + ": " + refusal->reason;
    values = std::get<std::vector<std::int32_t>>(parsed);
    return std::nullopt;
}

// The comparison's own settings; the first error, or nullopt.
std::optional<std::string> ReadSettings(const CLI::App& app, const CompareArguments& a, CompareSettings& settings) {
    // Objective names must match exactly, including case, unlike flag values.
    for (const output::ObjectiveName& o : output::kObjectives) {
        if (a.objectiveText == o.name) settings.objective = &o;
    }
    if (settings.objective == nullptr)
        return "--objective: expected ev, profit or median, got '" + a.objectiveText + "'";
    if (std::optional<std::string> error = ReadExactMemory(a.exactMemoryText, settings.exactMemory)) return error;
    const std::optional<std::uint32_t> threads = field_text::ReadUnsigned(a.threadsText);
    if (!threads || *threads > 1024) return "--threads: Please enter a count from 0 to 1024.";
    settings.threads = *threads;
    // An option counts as given if its text is non-empty or the parser saw it. So "--bets=" still
    // reaches ReadCompareList instead of being ignored.
    settings.planned = !a.betsText.empty() || app.count("--bets") > 0;
    plan::PlanRequest& lists = settings.lists;
    // The plan request gets the same memory limit that the exact walk of each offer uses.
    lists.exactMemory = settings.exactMemory;
    const bool newBets = !a.newBetsText.empty() || app.count("--new-bets") > 0;
    const bool balances = !a.balancesText.empty() || app.count("--on-balances") > 0;
    const bool cash = !a.cashBetsText.empty() || app.count("--cash-bets") > 0 || !a.cashOutAtsText.empty() ||
                      app.count("--cash-out-ats") > 0;
    const bool maxBust = !a.maxBustText.empty() || app.count("--max-bust") > 0;
    if (!settings.planned) {
        // Without --bets, any plan option is a usage error. The first one given, checked in this
        // order, is named; --cash-out-ats is covered by `cash` and named as --cash-bets.
        for (const auto& [given, option] : {std::pair{newBets, "--new-bets"}, std::pair{balances, "--on-balances"},
                                            std::pair{cash, "--cash-bets"}, std::pair{maxBust, "--max-bust"}}) {
            if (given) return std::string(option) + ": give --bets too: plan lists plan each offer first";
        }
        return std::nullopt;
    }
    if (std::optional<std::string> error = ReadCompareList("--bets", a.betsText, lists.bets)) return error;
    // A bet switch needs both a bet to switch to and a balance to switch on, so exactly one of the
    // two is refused.
    if (newBets != balances) {
        return std::string(newBets ? "--new-bets" : "--on-balances") +
               ": give --new-bets and --on-balances together, or neither for flat bets only";
    }
    if (newBets) {
        if (std::optional<std::string> error = ReadCompareList("--new-bets", a.newBetsText, lists.newBets))
            return error;
        if (std::optional<std::string> error = ReadCompareList("--on-balances", a.balancesText, lists.onBalances)) {
            return error;
        }
    }
    for (const auto& [option, text, values] : {std::tuple{"--cash-bets", &a.cashBetsText, &lists.cashBets},
                                               std::tuple{"--cash-out-ats", &a.cashOutAtsText, &lists.cashOutAts}}) {
        // Each cash list is read only when given; a list not given keeps the PlanRequest's own
        // default.
        if (text->empty() && app.count(option) == 0) continue;
        if (std::optional<std::string> error = ReadCompareList(option, *text, *values)) return error;
    }
    if (maxBust) {
        settings.maxBust = plan::ReadPercent(a.maxBustText);
        // ReadPercent gives nullopt for anything outside 0 to 100, which becomes the message here.
        if (!settings.maxBust) return "--max-bust: Please enter a percent from 0 to 100.";
    }
    return std::nullopt;
}

// An offer to work out: its inputs, read from its file under the command line, and its name.
struct OfferToCompare {
    std::string path;
    std::string name;
    RunInputs inputs;
    // The game text is kept so that RunCompare can protect a game file the offer names.
    std::string gameText;
};

// The offer in `path` under the command line `args`, whose own reading is `given`; the error,
// naming the file, or nullopt.
std::optional<std::string> ReadOffer(const std::string& path, const std::vector<std::string>& args,
                                     const CompareCommandLine& given, bool planned, OfferToCompare& offer) {
    OfferSource source;
    if (const std::optional<std::string> error = source.Read(path, Command::kCompare)) {
        // Errors about the offer option get the file's path in front; other errors from the file
        // are returned as they are.
        return error->starts_with(kOfferOption) ? path + ": " + *error : *error;
    }
    // Each offer gets a fresh command line, so values from one file never carry over to the next.
    auto line = std::make_unique<CompareCommandLine>(given.err, given.environment);
    std::ostringstream ignored;  // the command line's own were read once, and the file's are known good
    // Messages go into `ignored` under a default Environment. Any status stops reading, and the
    // captured text is escaped so the error stays on one line.
    if (ParseCompare(*line, source.Before(args), ignored, ignored, Environment{})) {
        return path + ": " + Escaped(ignored.str());
    }
    source.Apply(line->offer, line->app);
    if (planned) line->offer.JudgeAsPlanned();
    if (const std::optional<std::string> error = line->offer.Read(line->a.inputs)) {
        const std::string named =
            source.Named(*error, [&](const std::string& option) { return GivenOn(given.app, given.offer, option); });
        // Named may move the error onto the option the user gave on the command line. If it leaves
        // the error unchanged, the file's path is put in front instead.
        return named == *error ? path + ": " + *error : named;
    }
    offer.path = path;
    // An offer with no name in its file takes its file's name: "/a/b/casino.json" becomes
    // "casino.json".
    offer.name = source.Name().empty() ? std::filesystem::path(path).filename().string() : source.Name();
    offer.inputs = line->a.inputs;
    offer.gameText = line->offer.GameText();
    return std::nullopt;
}

// Shows how far the comparison has come: the offer worked on, and the share of its work done.
class CompareProgress {
public:
    CompareProgress(std::ostream& err, bool terminal, std::size_t offers)
        : m_progress(err, terminal), m_offers(offers) {}

    void Show(std::size_t offer, double share) {
        m_progress.Show([&] {
            // The overall share counts finished offers plus the current one's part. For example,
            // with 3 offers, the second half done gives (1 + 0.5) / 3 = 0.5, and the line reads "1
            // of 3".
            const double all = (static_cast<double>(offer) + share) / static_cast<double>(m_offers);
            const std::string line = "  offers: " + std::to_string(offer) + " of " + std::to_string(m_offers) + ", " +
                                     output::ElapsedText(m_progress.Elapsed());
            const std::string left = output::TimeLeftText(m_progress.Elapsed(), all);
            // When TimeLeftText has nothing to say, no time left is shown.
            return left.empty() ? line : line + ", " + left;
        });
    }
    void Clear() { m_progress.Clear(); }

private:
    TerminalProgress m_progress;
    std::size_t m_offers;
};

// Thrown when an offer cannot be worked out: the line that says why, and the exit status.
struct Unanswered {
    std::string message;
    int status;
};

exact::ExactResults AnswerExactly(const sim::RunInputs& inputs, const CompareSettings& settings,
                                  const std::function<void(double)>& share) {
    exact::ExactProgress report;
    report.memory = settings.exactMemory;
    report.report = [&](std::int64_t done, std::int64_t total) {
        // CheckStop runs on every report, so a caught signal ends the walk inside the callback.
        CheckStop();
        // A total of zero reports no share, so there is no division by zero.
        share(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0);
    };
    return exact::ComputeExact(inputs, &report);
}

// The offer at its best plan of the lists: that plan, and the offer's inputs at it.
plan::Plan BestPlan(const OfferToCompare& offer, const CompareSettings& settings, sim::RunInputs& inputs,
                    const std::function<void(double)>& share) {
    plan::PlanRequest request = settings.lists;
    request.offer = offer.inputs.params;
    request.terms = offer.inputs.terms;
    request.games = {offer.inputs.game};
    // The simulation count is checked before plans are enumerated.
    if (request.offer.simulationCount <= 0) {
        throw Unanswered{offer.path + ": --simulations: the planner weighs its halfway groups by a count of at least 1",
                         kExitUsage};
    }
    const auto enumerated = plan::EnumeratePlans(request);
    if (const auto* tooMany = std::get_if<sim::Refusal>(&enumerated)) {
        throw Unanswered{offer.path + ": --bets: " + tooMany->reason, kExitUsage};
    }
    // The planner is stopped through its stop token, which the progress callback requests when a
    // signal has been caught. The CheckStop after the search then ends the comparison.
    std::stop_source stop;
    plan::SearchControl control;
    control.threads = settings.threads;
    control.stop = stop.get_token();
    control.progress = [&](const plan::SearchProgress& at) {
        if (g_stopSignal.load() != 0) stop.request_stop();
        // Plans still running count by their part done: 3 done, 0.5 in flight and a total of 10
        // gives 0.35.
        share(at.total > 0 ? (static_cast<double>(at.done) + at.inFlight) / static_cast<double>(at.total) : 0.0);
    };
    const plan::SearchResult searched = plan::EvaluatePlans(request, std::get<plan::PlanSet>(enumerated), control);
    CheckStop();
    const plan::Ranking ranking = plan::RankPlans(searched.plans, settings.objective->objective, settings.maxBust);
    if (ranking.plans.empty()) {
        // " below the max bust" is added only when --max-bust left some plans out.
        throw Unanswered{offer.path + ": no plan of the lists can be played on this offer" +
                             (ranking.aboveMaxBust > 0 ? std::string(" below the max bust") : std::string()),
                         kExitUsage};
    }
    const plan::Plan best = ranking.plans.front().plan;
    // The inputs are replaced by the best plan's inputs, so the exact walk that follows works out
    // the planned offer.
    inputs = plan::PlanInputs(request, best);
    return best;
}

// Works out every offer, in the order given.
std::vector<output::ComparedOffer> WorkOut(const std::vector<OfferToCompare>& offers, const CompareSettings& settings,
                                           CompareProgress& progress) {
    std::vector<output::ComparedOffer> compared;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const OfferToCompare& offer = offers[i];
        // A result starts with the inputs read from the file and no plan.
        output::ComparedOffer result{offer.name, offer.inputs, std::nullopt, {}};
        const auto share = [&](double part) { progress.Show(i, part); };
        if (settings.planned) result.plan = BestPlan(offer, settings, result.inputs, share);
        // The refusal check uses the inputs that will actually be walked, which are the planned
        // ones when --bets is given.
        if (const std::optional<std::string> why = ExactRefusalText(result.inputs, settings.exactMemory)) {
            throw Unanswered{offer.path + ": cannot be worked out exactly: " + *why, kExitUsage};
        }
        result.exact = AnswerExactly(result.inputs, settings, share);
        compared.push_back(std::move(result));
    }
    // The progress line is cleared here only on success; each error path in RunCompare clears it
    // itself.
    progress.Clear();
    return compared;
}

}  // namespace

int RunCompare(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Environment& environment) {
    CompareCommandLine line(err, environment);
    if (const std::optional<int> status = ParseCompare(line, args, out, err, environment)) return *status;
    CompareArguments& a = line.a;
    // Each export is marked as given before the checks that read it.
    for (ExportTarget& target : a.exports.Targets()) target.given = line.app.count(target.option) > 0;
    CompareSettings settings;
    if (const std::optional<std::string> error = ReadSettings(line.app, a, settings)) {
        PrintError(err, *error);
        return kExitUsage;
    }
    // Files given with --offer come first, then the positional files; the offers keep that order
    // until they are ranked.
    std::vector<std::string> paths = a.offerFiles;
    paths.insert(paths.end(), a.files.begin(), a.files.end());
    if (paths.empty()) {
        PrintError(err, "compare: give the offer files to compare");
        err << "Run with compare --help for more information.\n";
        return kExitUsage;
    }
    std::vector<OfferToCompare> offers(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (const std::optional<std::string> error = ReadOffer(paths[i], args, line, settings.planned, offers[i])) {
            PrintError(err, *error);
            return kExitUsage;
        }
        // Each offer file, and the game file an offer names, is protected before Check runs, so
        // all of them are checked against the exports.
        a.exports.Protect(kOfferOption, paths[i]);
        if (OfferOptions::NamesGameFile(offers[i].gameText)) a.exports.Protect("--game", offers[i].gameText);
    }
    // JSON results take standard output, so an export to "-" then clashes with them.
    if (const std::optional<int> status = a.exports.Check(a.json ? "the JSON results" : nullptr, err)) return *status;
    // Opening every export before the work means a file that cannot be written fails before the
    // long walk.
    if (const std::optional<int> status = a.exports.Open(err)) return *status;

    std::vector<output::ComparedOffer> compared;
    {
        // The catcher lives only for this block, so the earlier signal handlers are back before
        // anything is written.
        const SignalCatcher catcher(environment.catchSignals);
        CompareProgress progress(err, environment.terminal, offers.size());
        try {
            compared = WorkOut(offers, settings, progress);
            // This CheckStop catches a signal that arrived after the last progress report.
            CheckStop();
        } catch (const Stopped& stopped) {
            progress.Clear();
            PrintError(err, "stopped; nothing was written");
            return StoppedStatus(stopped.signal);
        } catch (const Unanswered& unanswered) {
            progress.Clear();
            PrintError(err, unanswered.message + "; nothing was written");
            return unanswered.status;
        } catch (const exact::ExactTooLarge& tooLarge) {
            progress.Clear();
            PrintError(err, std::string(tooLarge.what()) + ", or raise --exact-memory; nothing was written");
            return kExitUsage;
        } catch (const std::bad_alloc&) {
            progress.Clear();
            PrintError(err,
                       "the computer has less free memory than the walk needs; lower --exact-memory; nothing "
                       "was written");
            // Running out of system memory returns a failure status rather than a usage status.
            return kExitFailure;
        }
    }
    std::vector<output::ComparedOffer> ranked;
    // RankOffers gives indices into `compared`, and the offers are copied in ranked order.
    for (const std::size_t i : output::RankOffers(compared, settings.objective->objective))
        ranked.push_back(compared[i]);

    // Export content is built only for the exports that are wanted.
    if (ExportTarget& csv = a.exports["--csv"]; csv.Wanted()) csv.content = output::ComparisonCsv(ranked);
    if (ExportTarget& svg = a.exports["--svg"]; svg.Wanted()) {
        std::vector<chart::NamedNetWin> lines;
        // Each chart line points into `ranked`, which outlives the SVG call.
        for (const output::ComparedOffer& offer : ranked) lines.push_back({offer.name, &offer.exact});
        svg.content = chart::NetWinComparisonSvg(lines, std::string("Ranked by ") + settings.objective->words);
    }
    // Deliver writes the exports and then the results through the callback, as one JSON object or
    // as text.
    return a.exports.Deliver(out, err, environment, [&](std::ostream& results) {
        if (a.json) {
            output::WriteComparisonJson(results, ranked, settings.objective->name);
        } else {
            results << output::ComparisonText(ranked, settings.objective->words);
        }
    });
}

}  // namespace dravolin::cli
