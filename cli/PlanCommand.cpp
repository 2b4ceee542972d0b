/*
 * Runs the `plan` command: it reads a command line into an offer and a plan request, lists every
 * plan the request asks for, evaluates them while showing progress, ranks them, and delivers text
 * or JSON along with the CSV, SVG and saved-offer exports. RunPlanner sets the order of steps:
 * ParsePlan, then ReadOverOffer, then ReadSearch, which chains ReadLists, ReadLimits, ReadGameList
 * and LabelGameFiles and stops at the first error text. PlanArguments holds each option's text as
 * typed, and PlanSettings holds the same options once read. The export targets are protected,
 * checked and opened before the search starts, and they are formed only when no signal stopped it.
 */
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Errors.h"
#include "cli/ExitStatus.h"
#include "cli/Exports.h"
#include "cli/OfferOptions.h"
#include "cli/OfferSource.h"
#include "cli/Signals.h"
#include "cli/TerminalProgress.h"
#include "game/BuiltInGames.h"
#include "output/Csv.h"
#include "output/Json.h"
#include "output/PlanOutput.h"
#include "output/ProgressText.h"
#include "plan/BetPlanner.h"
#include "plan/PlanList.h"
#include "text/FieldText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stop_token>
#include <tuple>

namespace dravolin::cli {
namespace {

using plan::Objective;
using plan::Plan;
using plan::PlanFigures;

using output::ObjectiveName;

// What `plan --help` says of the command.
constexpr const char* kPlanDescription =
    "Searches the bet plans of an offer: flat bets, and bets that switch to a new bet on landing on a balance. Each "
    "plan is evaluated exactly, for independent rounds, as --exact does; the plans are ranked, and those no other "
    "plan beats on both average win and bust rate form the frontier.\n"
    "Field options take their text exactly as typed into the calculator's field; --bet, --new-bet and --on-balance "
    "name your own plan, to find among the others.";

// The offer as dravolin-cli options, without a plan of its own.
std::string OfferOptionsOf(sim::SimParams offer, const sim::OfferTerms& terms, const std::string& game,
                           bool gameIsEven) {
    // `offer` is a copy, so the request's own parameters are left as they were. Setting the
    // dialog's default bet and turning both switch values off leaves options that describe the
    // offer alone and none of the searched plans.
    offer.bet = sim::kDialogDefaults.bet;
    offer.newBet = offer.newBetBalance = sim::kBetSwitchOff;
    return OptionsFor(offer, terms, Command::kRun, game, gameIsEven);
}

// The games of --games, each as given, read as --game reads its one; the error naming the
// option, or nullopt.
std::optional<std::string> ReadGames(const std::string& text, std::vector<sim::Game>& games,
                                     std::vector<std::string>& given, const OfferOptions& offer) {
    // `given` keeps each game's text in the same order as the games loaded from it. LabelGameFiles
    // and BestCommand rely on index g meaning the same game in both lists.
    given = game::SplitGameList(text);
    sim::Checked<std::vector<sim::Game>> loaded = offer.LoadGames(given);
    // A refusal from loading any one game fails the whole list, and `games` is then left
    // untouched.
    if (const auto* refusal = std::get_if<sim::Refusal>(&loaded)) return "--games: " + refusal->reason;
    games = std::move(std::get<std::vector<sim::Game>>(loaded));
    return std::nullopt;
}

// A plan list option; the error naming it, or nullopt.
std::optional<std::string> ReadList(const char* option, const std::string& text, std::vector<std::int32_t>& values) {
    const auto parsed = plan::ParsePlanList(text);
    // On a refusal `values` keeps whatever it held; only a parsed list replaces it.
    if (const auto* refusal = std::get_if<sim::Refusal>(&parsed)) return std::string(option) + ": " + refusal->reason;
    values = std::get<std::vector<std::int32_t>>(parsed);
    return std::nullopt;
}

// Everything the command line of a search is read into, beside the offer's own options.
struct PlanArguments {
    RunInputs inputs;
    Flags flags;
    // `topText` and `threadsText` start at "20" and "0", so an absent --top or --threads reads as
    // those defaults. The other texts start empty, and an empty text alone does not mean the
    // option was absent: readers also ask the parser whether the option appeared.
    std::string betsText, newBetsText, balancesText, maxBustText, maxExpiredText, topText = "20", threadsText = "0";
    std::string objectiveText = "ev";
    std::string gamesText, cashBetsText, cashOutAtsText, exactMemoryText;
    bool json = false;
    std::string offerPath;
    // The three export targets are keyed by their option names, the same keys AddPlanOptions and
    // FormExports index with.
    Exports exports{"--csv", "--svg", kSaveOfferOption};
    OfferSource offerFile;
    // By default it passes an error through unchanged; ReadSearch sends every error through it
    // before printing.
    std::function<std::string(const std::string&)> named = [](const std::string& error) { return error; };
};

// What the arguments say to search, and how to show it.
struct PlanSettings {
    plan::PlanRequest request;
    std::optional<double> maxBust;
    std::uint32_t top = 0;
    std::uint32_t threads = 0;
    // Points into output::kObjectives once ReadLimits finds a match; it stays null until then.
    const ObjectiveName* objective = nullptr;
    // Kept index for index with `request.games`, so that entry g is the text game g came from,
    // empty for the offer's own game.
    std::vector<std::string> gameTexts;  // each game of the request as given
    // Set only when --bet, --new-bet or --on-balance was given.
    std::optional<Plan> own;
};

// A percent such as -0 would read as an option to the parser: bind it to its option first.
void BindMaxBust(std::vector<std::string>& rest) {
    // Stopping at the second-to-last argument leaves a trailing --max-bust with no value for the
    // parser to refuse. Example: {"--max-bust", "-0"} becomes {"--max-bust=-0"}. Once "--" is
    // reached, nothing after it is bound.
    for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
        if (rest[i] == "--") break;
        if (rest[i] == "--max-bust" || rest[i] == "--max-expired") {
            rest[i] += "=" + rest[i + 1];
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
}

// The parser's settings, the offer's options, then the search's own, in the order --help lists
// them.
void AddPlanOptions(CLI::App& app, OfferOptions& offer, PlanArguments& a) {
    // An option given more than once keeps its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.get_formatter()->column_width(34);
    app.footer(
        "Plan lists: values, ranges and stepped ranges, joined by commas, such as 1,2,5 or 1-200 or "
        "10-100/10.");
    app.allow_extras();

    offer.AddTo(app, a.flags, a.inputs);
    app.add_option(kOfferOption, a.offerPath, "read the offer from FILE (JSON); the options given override its values")
        ->type_name("FILE");
    app.add_option(kSaveOfferOption, a.exports[kSaveOfferOption].path,
                   "also write the offer, every option, as JSON to FILE ('-': standard output)")
        ->type_name("FILE");
    // The parse fails without --bets, since every plan starts from a bet.
    app.add_option("--bets", a.betsText, "the bets to try")->type_name("LIST")->required();
    app.add_option("--new-bets", a.newBetsText, "bets to switch to, with --on-balances")->type_name("LIST");
    app.add_option("--on-balances", a.balancesText, "balances to switch on, with --new-bets")->type_name("LIST");
    app.add_option("--objective", a.objectiveText,
                   "rank by ev (the average win), profit (the chance to profit) or median (the median net win) [ev]")
        ->type_name("NAME");
    app.add_option("--max-bust", a.maxBustText, "leave out plans whose bust rate is above PCT")->type_name("PCT");
    app.add_option("--max-expired", a.maxExpiredText,
                   "with a deadline: leave out plans whose share of players it catches is above PCT")
        ->type_name("PCT");
    app.add_option("--top", a.topText, "how many plans the text shows [20]")->type_name("K");
    app.add_option("--threads", a.threadsText, "threads to search on; 0: one per core [0]")->type_name("N");
    AddExactMemoryOption(app, a.exactMemoryText);
    app.add_option("--cash-bets", a.cashBetsText, "with --parachute: cash bets to try, every one with every plan")
        ->type_name("LIST");
    app.add_option("--cash-out-ats", a.cashOutAtsText,
                   "with --parachute: cash-out lines to try, every one with every plan")
        ->type_name("LIST");
    app.add_option("--games", a.gamesText,
                   "games to plan on, such as even,jacks-or-better-9-6 or even,slot:return=96.5,sd=8,hit=25,max=5000: "
                   "every plan on each")
        ->type_name("LIST");
    // --json goes through `flags` rather than add_flag, and its callback sets `a.json`.
    a.flags.Add(app, "--json", "print one JSON object with every plan", [&a](bool on) { a.json = on; });
    app.add_option("--csv", a.exports["--csv"].path, "write every plan as CSV to FILE ('-': standard output)")
        ->type_name("FILE");
    app.add_option("--svg", a.exports["--svg"].path,
                   "write the risk/reward chart as SVG to FILE ('-': standard output)")
        ->type_name("FILE");
}

// The plan lists into `request`; the first error, or nullopt. A list given empty is refused as
// an empty --bets is.
std::optional<std::string> ReadLists(const CLI::App& app, const PlanArguments& a, plan::PlanRequest& request) {
    if (std::optional<std::string> error = ReadList("--bets", a.betsText, request.bets)) return error;
    // An option counts as given if its text is non-empty or the option appeared at all. So
    // "--new-bets ''" counts, and ReadList then refuses the empty list.
    const bool newBetsGiven = !a.newBetsText.empty() || app.count("--new-bets") > 0;
    const bool balancesGiven = !a.balancesText.empty() || app.count("--on-balances") > 0;
    // Switching plans need both a new bet and a balance to switch on. Example: --new-bets alone
    // fails here, naming --new-bets.
    if (newBetsGiven != balancesGiven) {
        return std::string(newBetsGiven ? "--new-bets" : "--on-balances") +
               ": give --new-bets and --on-balances together, or neither for flat bets only";
    }
    if (newBetsGiven) {
        if (std::optional<std::string> error = ReadList("--new-bets", a.newBetsText, request.newBets)) return error;
        if (std::optional<std::string> error = ReadList("--on-balances", a.balancesText, request.onBalances)) {
            return error;
        }
    }
    // Each cash list is looked at only if it was given. A given one needs a parachute cash phase
    // in the terms before it is parsed, so the missing --parachute is reported ahead of any error
    // in the list's text.
    for (const auto& [option, text, values] : {std::tuple{"--cash-bets", &a.cashBetsText, &request.cashBets},
                                               std::tuple{"--cash-out-ats", &a.cashOutAtsText, &request.cashOutAts}}) {
        if (text->empty() && app.count(option) == 0) continue;
        if (!sim::HasCashPhase(a.inputs.terms)) {
            return std::string(option) + ": give --parachute too: cash bets and lines are a parachute bonus's";
        }
        if (std::optional<std::string> error = ReadList(option, *text, *values)) return error;
    }
    return std::nullopt;
}

// The bound on the bust rate, how many plans to show, the threads and the objective; the first
// error, or nullopt.
std::optional<std::string> ReadLimits(const CLI::App& app, const PlanArguments& a, PlanSettings& settings) {
    if (!a.maxBustText.empty() || app.count("--max-bust") > 0) {
        // ReadPercent yields nothing for text it cannot read as a percent. That empty result is
        // the error signal here, and also when the option was given with no text.
        settings.maxBust = plan::ReadPercent(a.maxBustText);
        if (!settings.maxBust) return "--max-bust: Please enter a percent from 0 to 100.";
    }
    if (!a.maxExpiredText.empty() || app.count("--max-expired") > 0) {
        settings.request.maxExpiredPercent = plan::ReadPercent(a.maxExpiredText);
        if (!settings.request.maxExpiredPercent) return "--max-expired: Please enter a percent from 0 to 100.";
        // The percent is read before the deadline is checked, so badly typed text is reported
        // first.
        if (!sim::HasDeadline(a.inputs.terms)) {
            return "--max-expired: give --rounds-per-hour and --hours too: only a deadline expires";
        }
    }
    const std::optional<std::uint32_t> top = field_text::ReadUnsigned(a.topText);
    // Zero is refused, so the text always shows at least one plan.
    if (!top || *top < 1) return "--top: Please enter a positive integer.";
    settings.top = *top;
    const std::optional<std::uint32_t> threads = field_text::ReadUnsigned(a.threadsText);
    // The upper bound is 1024; 0 passes through and, per the help, means one thread per core.
    if (!threads || *threads > 1024) return "--threads: Please enter a count from 0 to 1024.";
    settings.threads = *threads;
    if (std::optional<std::string> error = ReadExactMemory(a.exactMemoryText, settings.request.exactMemory)) {
        return error;
    }
    // Matches the name exactly against each objective in turn; with no match the objective stays
    // null and the error names the text given.
    for (const ObjectiveName& o : output::kObjectives) {
        if (a.objectiveText == o.name) settings.objective = &o;
    }
    if (settings.objective == nullptr)
        return "--objective: expected ev, profit or median, got '" + a.objectiveText + "'";
    return std::nullopt;
}

// The games of --games in place of the offer's one; the error naming the option, or nullopt.
std::optional<std::string> ReadGameList(const CLI::App& app, const OfferOptions& offer, const PlanArguments& a,
                                        PlanSettings& settings) {
    plan::PlanRequest& request = settings.request;
    // Both lists start one long with the offer's own game, so without --games the search runs on
    // that game alone.
    request.games = {a.inputs.game};
    settings.gameTexts = {offer.GameText()};
    if (a.gamesText.empty() && app.count("--games") == 0) return std::nullopt;
    // A non-empty game text means --game was given, which cannot go with --games.
    if (!offer.GameText().empty()) return "--games: give --game or --games, not both";
    if (std::optional<std::string> problem = ReadGames(a.gamesText, request.games, settings.gameTexts, offer)) {
        return problem;
    }
    // --house-edge is kept only if at least one listed game is an even game. The paytables set the
    // return of every other game.
    const bool anyEven = std::any_of(request.games.begin(), request.games.end(), sim::IsEven);
    if (!anyEven && offer.Given("--house-edge")) {
        return "--house-edge: the paytables of the games set their returns; leave it out";
    }
    return std::nullopt;
}

// A game from a file is named by its file too, as the Offer window names it: a file may give its
// game the name of another, even of a built-in one.
void LabelGameFiles(PlanSettings& settings) {
    for (std::size_t g = 0; g < settings.gameTexts.size(); ++g) {
        if (!OfferOptions::NamesGameFile(settings.gameTexts[g])) continue;
        // Example: a game named "Jacks" read from "games/j.json" becomes "Jacks (j.json)".
        // Built-in names and other texts are left as they are.
        settings.request.games[g].name += " (" + std::filesystem::path(settings.gameTexts[g]).filename().string() + ")";
    }
}

// The search the arguments ask for. The exit status to stop with, after saying why, or nullopt.
std::optional<int> ReadSearch(const CLI::App& app, const OfferOptions& offer, PlanArguments& a, PlanSettings& settings,
                              std::ostream& err) {
    // Each step runs only when every step before it passed, so only the first error is printed.
    std::optional<std::string> error = offer.Read(a.inputs);
    // A count of zero or below is refused here, before any plan list is read.
    if (!error && a.inputs.params.simulationCount <= 0) {
        error = "--simulations: the planner weighs its halfway groups by a count of at least 1";
    }
    if (!error) error = ReadLists(app, a, settings.request);
    if (!error) error = ReadLimits(app, a, settings);
    if (!error) {
        // The offer and terms are copied into the request before ReadGameList, which reads the
        // games alongside them.
        settings.request.offer = a.inputs.params;
        settings.request.terms = a.inputs.terms;
        error = ReadGameList(app, offer, a, settings);
        if (!error) LabelGameFiles(settings);
    }
    if (error) {
        PrintError(err, a.named(*error));
        return kExitUsage;
    }
    // The player's own plan is built from the offer's parameters only when one of its options was
    // named. Otherwise no own plan is reported.
    if (offer.Given("--bet") || offer.Given("--new-bet") || offer.Given("--on-balance")) {
        settings.own = plan::PlanOf(a.inputs.params);
    }
    return std::nullopt;
}

// The refusal of a search of too many plans, naming the lists that multiply into them.
std::string TooManyPlans(const plan::PlanRequest& request, const std::string& reason) {
    // --bets is always named, since every plan has a bet. The other lists are named only when they
    // add to the count; --games counts only with more than one game.
    std::string lists = "--bets";
    for (const auto& [option, given] :
         {std::pair{"--new-bets", !request.newBets.empty()}, std::pair{"--on-balances", !request.onBalances.empty()},
          std::pair{"--games", request.games.size() > 1}, std::pair{"--cash-bets", !request.cashBets.empty()},
          std::pair{"--cash-out-ats", !request.cashOutAts.empty()}}) {
        if (given) lists += std::string(", ") + option;
    }
    return lists + ": " + reason;
}

// The game files the search reads, which no export may write over.
void ProtectGameFiles(const CLI::App& app, PlanArguments& a, const PlanSettings& settings) {
    // A clash is reported under the option the games actually came from.
    const char* gameOption = !a.gamesText.empty() || app.count("--games") > 0 ? "--games" : "--game";
    for (const std::string& text : settings.gameTexts) {
        if (OfferOptions::NamesGameFile(text)) a.exports.Protect(gameOption, text);
    }
}

// A search's result, and the signal that stopped it (0: none).
struct Searched {
    plan::SearchResult result;
    int stopSignal = 0;
};

// Evaluates the plans, showing how far it has come, until they are done or a signal stops it.
Searched SearchWithProgress(const plan::PlanRequest& request, const plan::PlanSet& set, unsigned threads,
                            std::ostream& err, const Environment& environment) {
    // The catcher lives only for this function's scope, so signals are caught just while the
    // search runs.
    const SignalCatcher catcher(environment.catchSignals);
    TerminalProgress progress(err, environment.terminal);
    std::stop_source stop;
    plan::SearchControl control;
    control.threads = threads;
    control.stop = stop.get_token();
    // The callback turns a caught signal into a stop request. The search sees the request through
    // `control.stop` and ends early with what it has.
    control.progress = [&](const plan::SearchProgress& at) {
        const std::size_t done = at.done, total = at.total;
        if (g_stopSignal.load() != 0) stop.request_stop();
        progress.Show([&] {
            const std::string line = "  plans: " + std::to_string(done) + " of " + std::to_string(total) + ", " +
                                     output::ElapsedText(progress.Elapsed());
            // Plans still running count by the share they have done. Example: done 3, inFlight
            // 0.5, total 10 gives a share of 0.35; a total of 0 gives 0.
            const double share =
                total > 0 ? (static_cast<double>(done) + at.inFlight) / static_cast<double>(total) : 0.0;
            const std::string left = output::TimeLeftText(progress.Elapsed(), share);
            return left.empty() ? line : line + ", " + left;
        });
    };
    Searched searched;
    searched.result = plan::EvaluatePlans(request, set, control);
    // Clearing the progress line before returning keeps it out of the results written after it.
    progress.Clear();
    // Read after the search has returned, so a signal caught at any point during it is counted.
    searched.stopSignal = g_stopSignal.load();
    return searched;
}

// What the outputs tell of the search, with why the player's own plan is not ranked when it is
// not.
output::PlanReport ReportOf(const PlanSettings& settings, const plan::PlanSet& set, const plan::SearchResult& search,
                            const plan::Ranking& ranking) {
    // The fields are set in declaration order; `ownNote` starts empty and is filled only when
    // there is an own plan.
    output::PlanReport report{&settings.request, &search,      &ranking, settings.objective,
                              settings.maxBust,  settings.own, {}};
    if (settings.own) {
        // The note picks the likeliest reason. If the plan is not in the set it was never
        // searched; in a partial search it may not have been reached; otherwise only the max bust
        // can have left it out.
        const bool searched = std::find(set.plans.begin(), set.plans.end(), *settings.own) != set.plans.end();
        report.ownNote = !searched        ? "not among the plans searched"
                         : search.partial ? "not evaluated before the stop, or above the max bust"
                                          : "above the max bust";
    }
    return report;
}

// The plans' CSV and risk/reward chart, for the exports asked for.
void FormExports(const OfferOptions& offer, PlanArguments& a, const PlanSettings& settings,
                 const plan::Ranking& ranking) {
    // The saved offer names the offer file it was read from, if any.
    if (ExportTarget& saved = a.exports[kSaveOfferOption]; saved.Wanted()) {
        saved.content = SavedOffer(offer, a.inputs, a.offerFile.Name());
    }
    ExportTarget& csv = a.exports["--csv"];
    ExportTarget& svg = a.exports["--svg"];
    // The CSV lists every ranked plan, while the text is limited by --top. The chart also marks
    // the rank of the player's own plan.
    if (csv.Wanted()) csv.content = output::PlansCsv(settings.request, ranking.plans);
    if (svg.Wanted()) {
        svg.content = output::RiskRewardChartSvg(settings.request, ranking, settings.objective->words,
                                                 output::RankOf(ranking, settings.own));
    }
}

// The command that runs the best plan's offer; the offer alone without a ranked plan.
std::string BestCommand(const plan::PlanRequest& request, const plan::Ranking& ranking,
                        const std::vector<std::string>& gameTexts, const OfferOptions& offer, const PlanArguments& a) {
    // `best` is the game index of the top plan, or 0 when nothing ranked. ReadGameList always
    // leaves at least one game, so index 0 exists.
    const std::uint32_t best = ranking.plans.empty() ? 0 : ranking.plans.front().plan.game;
    // A best game with no text that is not even can only be the offer file's own game. The command
    // must therefore read the file and override the bet and switch options.
    if (!ranking.plans.empty() && gameTexts[best].empty() && !sim::IsEven(request.games[best])) {
        // The offer file's own game: the file gives it, every option after it the rest.
        return std::string(kProgramName) + " " + kOfferOption + " " + ShellWord(a.offerFile.Path()) + " " +
               EveryOption(offer, a.inputs, {"--bet", "--new-bet", "--on-balance"}) + " --new-bet 0 --on-balance 0";
    }
    // With no ranked plan, the game text passed is empty, so the command carries the offer options
    // alone.
    const std::string offerOptions =
        OfferOptionsOf(request.offer, request.terms, ranking.plans.empty() ? std::string() : gameTexts[best],
                       sim::IsEven(request.games[best]));
    return std::string(kProgramName) + (offerOptions.empty() ? "" : " " + offerOptions);
}

// A search's command line, read.
struct PlanCommandLine {
    // The offer options are built for the `plan` command, which decides which of them the parser
    // offers.
    PlanCommandLine(std::ostream& err, const Environment& environment) : offer(Command::kPlan, err, environment) {}

    OfferOptions offer;
    CLI::App app{kPlanDescription, std::string(kProgramName) + " plan"};
    PlanArguments a;
};

// Reads `args` into `line`: the exit status to stop with, or nullopt.
std::optional<int> ParsePlan(PlanCommandLine& line, const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err, const Environment& environment) {
    // BindMaxBust runs before the parser sees the arguments, so a value like -0 stays with its
    // option. The options are added only after that.
    std::vector<std::string> rest = line.offer.Split(args);
    BindMaxBust(rest);
    AddPlanOptions(line.app, line.offer, line.a);
    return ParseCommandLine(line.app, std::move(rest), args, line.a.flags, "plan", out, err, environment);
}

}  // namespace

int RunPlanner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Environment& environment) {
    // ReadOverOffer is given both `line` and ParsePlan itself. Everything below reads the offer,
    // the parser and the arguments through `line` only after it has returned.
    auto line = std::make_unique<PlanCommandLine>(err, environment);
    if (const std::optional<int> status = ParsePlan(*line, args, out, err, environment)) return *status;
    if (const std::optional<int> status = ReadOverOffer(line, args, Command::kPlan, ParsePlan, out, err, environment)) {
        return *status;
    }
    OfferOptions& offer = line->offer;
    CLI::App& app = line->app;
    PlanArguments& a = line->a;
    // Each target records whether its option appeared, whether or not it was given a path.
    for (ExportTarget& target : a.exports.Targets()) target.given = app.count(target.option) > 0;
    PlanSettings settings;
    if (const std::optional<int> status = ReadSearch(app, offer, a, settings, err)) return *status;
    const plan::PlanRequest& request = settings.request;

    // Enumeration can refuse a request that multiplies into too many plans. TooManyPlans rewords
    // that refusal to name the lists involved.
    const auto enumerated = plan::EnumeratePlans(request);
    if (const auto* tooMany = std::get_if<sim::Refusal>(&enumerated)) {
        PrintError(err, TooManyPlans(request, tooMany->reason));
        return kExitUsage;
    }
    const plan::PlanSet& set = std::get<plan::PlanSet>(enumerated);
    // Protection is recorded before Check, so an export aimed at a game file or the offer file is
    // refused before anything is opened.
    ProtectGameFiles(app, a, settings);
    if (!a.offerFile.Path().empty()) a.exports.Protect(kOfferOption, a.offerFile.Path(), kSaveOfferOption);
    // When --json is on, the JSON results are named to Check as an output too; Check and Open both
    // run before the search so their failures come first.
    if (const std::optional<int> status = a.exports.Check(a.json ? "the JSON results" : nullptr, err)) return *status;
    if (const std::optional<int> status = a.exports.Open(err)) return *status;

    const Searched searched = SearchWithProgress(request, set, settings.threads, err, environment);
    // A stopped search is ranked too, over the plans it did evaluate.
    const plan::Ranking ranking =
        plan::RankPlans(searched.result.plans, settings.objective->objective, settings.maxBust);
    const output::PlanReport report = ReportOf(settings, set, searched.result, ranking);
    // No export content is formed for a stopped search.
    if (searched.stopSignal == 0) FormExports(offer, a, settings, ranking);
    const std::string bestCommand = BestCommand(request, ranking, settings.gameTexts, offer, a);
    // Deliver gets a writer for the JSON or the text, and whether the search ran to its end.
    const int status = a.exports.Deliver(
        out, err, environment,
        [&](std::ostream& results) {
            if (a.json) {
                output::WritePlanJson(results, report);
            } else {
                results << output::PlanText(report, settings.top, bestCommand);
            }
        },
        searched.stopSignal == 0);
    // The results are delivered first, then the stop is reported, with an exit status derived from
    // the signal.
    if (searched.stopSignal != 0) {
        PrintError(err, "stopped: the plans above are those evaluated so far; no file was written");
        return StoppedStatus(searched.stopSignal);
    }
    return status;
}

}  // namespace dravolin::cli
