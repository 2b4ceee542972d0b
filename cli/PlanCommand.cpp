#include "cli/ExitStatus.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Errors.h"
#include "cli/Exports.h"
#include "cli/GameLoading.h"
#include "cli/OfferOptions.h"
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
#include <ostream>
#include <stop_token>
#include <tuple>

namespace dravolin::cli {
namespace {

using plan::Objective;
using plan::Plan;
using plan::PlanFigures;

using output::ObjectiveName;

// The offer as dravolin-cli options, without a plan of its own.
std::string OfferOptionsOf(sim::SimParams offer, const sim::OfferTerms& terms, const std::string& game) {
    offer.bet = sim::kDialogDefaults.bet;
    offer.newBet = offer.newBetBalance = sim::kBetSwitchOff;
    return OptionsFor(offer, terms, Command::kRun, game);
}

// The games of --games, each as given; the error naming the option, or nullopt.
std::optional<std::string> ReadGames(const std::string& text, std::vector<sim::Game>& games,
                                     std::vector<std::string>& given, std::ostream& err,
                                     const Environment& environment) {
    games.clear();
    given = game::SplitGameList(text);
    // One catcher over every game: a signal between two solves stops the next.
    const SignalCatcher catcher(environment.catchSignals);
    for (const std::string& name : given) {
        const sim::Checked<sim::Game> game = LoadGame(name, err, environment);
        if (const auto* refusal = std::get_if<sim::Refusal>(&game)) return "--games: " + refusal->reason;
        games.push_back(std::get<sim::Game>(game));
    }
    return std::nullopt;
}

// A plan list option; the error naming it, or nullopt.
std::optional<std::string> ReadList(const char* option, const std::string& text, std::vector<std::int32_t>& values) {
    const auto parsed = plan::ParsePlanList(text);
    if (const auto* refusal = std::get_if<sim::Refusal>(&parsed)) return std::string(option) + ": " + refusal->reason;
    values = std::get<std::vector<std::int32_t>>(parsed);
    return std::nullopt;
}

}  // namespace

int RunPlanner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Environment& environment) {
    OfferOptions offer(Command::kPlan, err, environment);
    std::vector<std::string> rest = offer.Split(args);
    // A percent such as -0 would read as an option to the parser: bind it to its option first.
    for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
        if (rest[i] == "--") break;
        if (rest[i] == "--max-bust") {
            rest[i] += "=" + rest[i + 1];
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
    CLI::App app{"Searches the bet plans of an offer: flat bets, and bets that switch to a new bet on landing on a "
                 "balance. Each plan is evaluated exactly, for independent rounds, as --exact does; the plans are "
                 "ranked, and those no other plan beats on both average win and bust rate form the frontier.\n"
                 "Field options take their text exactly as typed into the calculator's field; --bet, --new-bet and "
                 "--on-balance name your own plan, to find among the others.",
                 std::string(kProgramName) + " plan"};
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.get_formatter()->column_width(34);
    app.footer("Plan lists: values, ranges and stepped ranges, joined by commas, such as 1,2,5 or 1-200 or "
               "10-100/10.");
    app.allow_extras();

    RunInputs inputs;
    Flags flags;
    offer.AddTo(app, flags, inputs);
    std::string betsText, newBetsText, balancesText, maxBustText, topText = "20", threadsText = "0";
    std::string objectiveText = "ev";
    app.add_option("--bets", betsText, "the bets to try")->type_name("LIST")->required();
    app.add_option("--new-bets", newBetsText, "bets to switch to, with --on-balances")->type_name("LIST");
    app.add_option("--on-balances", balancesText, "balances to switch on, with --new-bets")->type_name("LIST");
    app.add_option("--objective", objectiveText,
                   "rank by ev (the average win), profit (the chance to profit) or median (the median net win) [ev]")
        ->type_name("NAME");
    app.add_option("--max-bust", maxBustText, "leave out plans whose bust rate is above PCT")->type_name("PCT");
    app.add_option("--top", topText, "how many plans the text shows [20]")->type_name("K");
    app.add_option("--threads", threadsText, "threads to search on; 0: one per core [0]")->type_name("N");
    std::string gamesText, cashBetsText, cashOutAtsText;
    app.add_option("--cash-bets", cashBetsText, "with --parachute: cash bets to try, every one with every plan")
        ->type_name("LIST");
    app.add_option("--cash-out-ats", cashOutAtsText, "with --parachute: cash-out lines to try, every one with every plan")
        ->type_name("LIST");
    app.add_option("--games", gamesText,
                   "games to plan on, such as even,jacks-or-better-9-6 or even,slot:return=96.5,sd=8,hit=25,max=5000: "
                   "every plan on each")
        ->type_name("LIST");
    bool json = false;
    flags.Add(app, "--json", "print one JSON object with every plan", [&](bool on) { json = on; });
    Exports exports{"--csv", "--svg"};
    ExportTarget& csv = exports["--csv"];
    ExportTarget& svg = exports["--svg"];
    app.add_option("--csv", csv.path, "write every plan as CSV to FILE ('-': standard output)")->type_name("FILE");
    app.add_option("--svg", svg.path, "write the risk/reward chart as SVG to FILE ('-': standard output)")
        ->type_name("FILE");

    if (const std::optional<int> status =
            ParseCommandLine(app, std::move(rest), args, flags, "plan", out, err, environment)) {
        return *status;
    }
    for (ExportTarget& target : exports.Targets()) target.given = app.count(target.option) > 0;

    plan::PlanRequest request;
    std::optional<std::string> error = offer.Read(inputs);
    const auto need = [&](bool ok, std::string message) {
        if (!error && !ok) error = std::move(message);
    };
    need(inputs.params.simulationCount > 0,
         "--simulations: the planner weighs its halfway groups by a count of at least 1");
    if (!error) error = ReadList("--bets", betsText, request.bets);
    // Given empty, a list is refused as an empty --bets is.
    const bool newBetsGiven = !newBetsText.empty() || app.count("--new-bets") > 0;
    const bool balancesGiven = !balancesText.empty() || app.count("--on-balances") > 0;
    need(newBetsGiven == balancesGiven, std::string(newBetsGiven ? "--new-bets" : "--on-balances") +
                                            ": give --new-bets and --on-balances together, or neither for flat bets only");
    if (!error && newBetsGiven) error = ReadList("--new-bets", newBetsText, request.newBets);
    if (!error && balancesGiven) error = ReadList("--on-balances", balancesText, request.onBalances);
    for (const auto& [option, text, values] :
         {std::tuple{"--cash-bets", &cashBetsText, &request.cashBets}, std::tuple{"--cash-out-ats", &cashOutAtsText, &request.cashOutAts}}) {
        if (text->empty() && app.count(option) == 0) continue;
        need(sim::HasCashPhase(inputs.terms), std::string(option) + ": give --parachute too: cash bets and lines are a parachute bonus's");
        if (!error) error = ReadList(option, *text, *values);
    }
    std::optional<double> maxBust;
    if (!maxBustText.empty() || app.count("--max-bust") > 0) {
        maxBust = plan::ReadPercent(maxBustText);
        need(maxBust.has_value(), "--max-bust: Please enter a percent from 0 to 100.");
    }
    const std::optional<std::uint32_t> top = field_text::ReadUnsigned(topText);
    need(top && *top >= 1, "--top: Please enter a positive integer.");
    const std::optional<std::uint32_t> threads = field_text::ReadUnsigned(threadsText);
    need(threads && *threads <= 1024, "--threads: Please enter a count from 0 to 1024.");
    const ObjectiveName* objective = nullptr;
    for (const ObjectiveName& o : output::kObjectives) {
        if (objectiveText == o.name) objective = &o;
    }
    need(objective != nullptr, "--objective: expected ev, profit or median, got '" + objectiveText + "'");
    if (error) {
        PrintError(err, *error);
        return kExitUsage;
    }
    request.offer = inputs.params;
    request.terms = inputs.terms;
    request.games = {inputs.game};
    std::vector<std::string> gameTexts = {offer.GameText()};
    if (!gamesText.empty() || app.count("--games") > 0) {
        std::optional<std::string> problem;
        if (!offer.GameText().empty()) problem = "--games: give --game or --games, not both";
        if (!problem) problem = ReadGames(gamesText, request.games, gameTexts, err, environment);
        const bool anyEven = std::any_of(request.games.begin(), request.games.end(), sim::IsEven);
        if (!problem && !anyEven && offer.Given("--house-edge")) {
            problem = "--house-edge: the paytables of the games set their returns; leave it out";
        }
        if (problem) {
            PrintError(err, *problem);
            return kExitUsage;
        }
    }
    std::optional<Plan> own;
    if (offer.Given("--bet") || offer.Given("--new-bet") || offer.Given("--on-balance")) {
        own = plan::PlanOf(inputs.params);
    }

    const auto enumerated = plan::EnumeratePlans(request);
    if (const auto* tooMany = std::get_if<sim::Refusal>(&enumerated)) {
        // Name the lists that multiply into too many.
        std::string lists = "--bets";
        for (const auto& [option, given] : {std::pair{"--new-bets", !request.newBets.empty()},
                                            std::pair{"--on-balances", !request.onBalances.empty()},
                                            std::pair{"--games", request.games.size() > 1},
                                            std::pair{"--cash-bets", !request.cashBets.empty()},
                                            std::pair{"--cash-out-ats", !request.cashOutAts.empty()}}) {
            if (given) lists += std::string(", ") + option;
        }
        PrintError(err, lists + ": " + tooMany->reason);
        return kExitUsage;
    }
    const plan::PlanSet& set = std::get<plan::PlanSet>(enumerated);
    const char* gameOption = !gamesText.empty() || app.count("--games") > 0 ? "--games" : "--game";
    for (const std::string& text : gameTexts) {
        if (OfferOptions::NamesGameFile(text)) exports.Protect(gameOption, text);
    }
    if (const std::optional<int> status = exports.Check(json ? "the JSON results" : nullptr, err)) return *status;
    if (const std::optional<int> status = exports.Open(err)) return *status;

    plan::SearchResult search;
    int stopSignal = 0;
    {
        const SignalCatcher catcher(environment.catchSignals);
        TerminalProgress progress(err, environment.terminal);
        std::stop_source stop;
        plan::SearchControl control;
        control.threads = *threads;
        control.stop = stop.get_token();
        control.progress = [&](const plan::SearchProgress& at) {
            const std::size_t done = at.done, total = at.total;
            if (g_stopSignal.load() != 0) stop.request_stop();
            progress.Show([&] {
                const std::string line = "  plans: " + std::to_string(done) + " of " + std::to_string(total) + ", " +
                                         output::ElapsedText(progress.Elapsed());
                const double share =
                    total > 0 ? (static_cast<double>(done) + at.inFlight) / static_cast<double>(total) : 0.0;
                const std::string left = output::TimeLeftText(progress.Elapsed(), share);
                return left.empty() ? line : line + ", " + left;
            });
        };
        search = plan::EvaluatePlans(request, set, control);
        progress.Clear();
        stopSignal = g_stopSignal.load();
    }
    const plan::Ranking ranking = plan::RankPlans(search.plans, objective->objective, maxBust);
    output::PlanReport report{&request, &search, &ranking, objective, maxBust, own, {}};
    if (own) {
        const bool searched = std::find(set.plans.begin(), set.plans.end(), *own) != set.plans.end();
        report.ownNote = !searched        ? "not among the plans searched"
                         : search.partial ? "not evaluated before the stop, or above the max bust"
                                          : "above the max bust";
    }

    if (stopSignal == 0) {
        if (csv.Wanted()) csv.content = output::PlansCsv(request, ranking.plans);
        if (svg.Wanted()) {
            svg.content = output::RiskRewardChartSvg(request, ranking, objective->words, output::RankOf(ranking, own));
        }
    }
    const std::string offerOptions = OfferOptionsOf(
        request.offer, request.terms, ranking.plans.empty() ? std::string() : gameTexts[ranking.plans.front().plan.game]);
    const std::string bestCommand = std::string(kProgramName) + (offerOptions.empty() ? "" : " " + offerOptions);
    const int status = exports.Deliver(
        out, err, environment,
        [&](std::ostream& results) {
            if (json) {
                output::WritePlanJson(results, report);
            } else {
                results << output::PlanText(report, *top, bestCommand);
            }
        },
        stopSignal == 0);
    if (stopSignal != 0) {
        PrintError(err, "stopped: the plans above are those evaluated so far; no file was written");
        return StoppedStatus(stopSignal);
    }
    return status;
}

}  // namespace dravolin::cli
