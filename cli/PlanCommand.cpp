#include "cli/Commands.h"
#include "cli/OfferOptions.h"
#include "decimal/DecimalText.h"
#include "output/Csv.h"
#include "output/PlanOutput.h"
#include "output/RunText.h"
#include "plan/BetPlanner.h"
#include "plan/PlanList.h"
#include "platform/text/FieldText.h"

#include <algorithm>
#include <ostream>
#include <stop_token>

namespace dravolin::cli {
namespace {

using plan::Objective;
using plan::Plan;
using plan::PlanFigures;

using output::ObjectiveName;

std::string money(double v) { return decimal::FormatFixedHalfUp(v, 2); }

// The options that play `plan` on the offer with dravolin-cli.
std::string planOptions(const Plan& p) {
    std::string options = "--bet " + std::to_string(p.bet);
    if (!p.Flat()) options += " --new-bet " + std::to_string(p.newBet) + " --on-balance " + std::to_string(p.onBalance);
    return options;
}

// The offer as dravolin-cli options, without a plan of its own.
std::string offerOptions(sim::SimParams offer, const sim::OfferTerms& terms) {
    offer.bet = sim::kDialogDefaults.bet;
    offer.newBet = offer.newBetBalance = sim::kBetSwitchOff;
    return OptionsFor(offer, terms, Command::kRun);
}

struct PlanOutcome {
    const plan::PlanRequest* request;
    const plan::SearchResult* search;
    const plan::Ranking* ranking;
    const ObjectiveName* objective;
    std::optional<double> maxBust;
    std::optional<Plan> own;
    std::string ownNote;  // why the own plan is not ranked
};

std::optional<std::size_t> rankOf(const plan::Ranking& ranking, const std::optional<Plan>& plan) {
    if (!plan) return std::nullopt;
    for (std::size_t i = 0; i < ranking.plans.size(); ++i) {
        if (ranking.plans[i].plan == *plan) return i;
    }
    return std::nullopt;
}

void printText(std::ostream& out, const PlanOutcome& o, std::size_t top) {
    const plan::SearchResult& s = *o.search;
    const std::vector<PlanFigures>& plans = o.ranking->plans;
    out << "Offer: " << output::OfferCaption(o.request->offer, o.request->terms) << "; halfway groups of "
        << o.request->offer.simulationCount << " players\n";
    if (s.partial) out << "Partial: stopped after " << s.plans.size() << " of " << s.total << " plans; ranked are those.\n";
    out << "Plans: " << s.plans.size() << " evaluated, " << s.leftOut << " left out";
    if (o.maxBust) {
        out << ", " << o.ranking->aboveMaxBust << " above the max bust of " << field_text::WriteNumber(*o.maxBust) << "%";
    }
    out << "; ranked by " << o.objective->words << "\n";
    if (plans.empty()) {
        out << "No plan to rank.\n";
        return;
    }
    const std::size_t shown = std::min(top, plans.size());
    out << "The top " << shown << ", frontier plans marked *:\n\n";
    // Right-aligned columns as wide as their widest cell.
    std::vector<std::size_t> widths;
    widths.push_back(std::max<std::size_t>(4, std::to_string(shown).size()));
    const auto columns = output::PlanColumns();
    for (const output::PlanColumn& c : columns) {
        std::size_t w = std::string(c.heading).size();
        for (std::size_t i = 0; i < shown; ++i) w = std::max(w, c.cell(plans[i]).size());
        widths.push_back(w);
    }
    const auto pad = [](const std::string& text, std::size_t width) {
        return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
    };
    out << "  " << pad("rank", widths[0]);
    for (std::size_t c = 0; c < columns.size(); ++c) out << "  " << pad(columns[c].heading, widths[c + 1]);
    out << '\n';
    for (std::size_t i = 0; i < shown; ++i) {
        out << (plans[i].frontier ? "* " : "  ") << pad(std::to_string(i + 1), widths[0]);
        for (std::size_t c = 0; c < columns.size(); ++c) out << "  " << pad(columns[c].cell(plans[i]), widths[c + 1]);
        out << '\n';
    }
    const std::string offer = offerOptions(o.request->offer, o.request->terms);
    out << "\nBest plan: dravolin-cli " << (offer.empty() ? "" : offer + " ") << planOptions(plans.front().plan)
        << " --exact --figures\n";
    if (o.own) {
        out << "Your plan (" << output::DescribePlan(*o.own) << "): ";
        if (const std::optional<std::size_t> rank = rankOf(*o.ranking, o.own)) {
            const PlanFigures& f = plans[*rank];
            out << "rank " << *rank + 1 << " of " << plans.size() << ", average win $" << money(f.averageWin)
                << ", bust " << money(f.lostPercent) << "%\n";
        } else {
            out << o.ownNote << '\n';
        }
    }
}

nlohmann::ordered_json planJson(const PlanFigures& f) {
    const exact::NetWinPercentiles& q = f.netWinPercentiles;
    return {
        {"bet", f.plan.bet},
        {"newBet", f.plan.Flat() ? nlohmann::ordered_json() : nlohmann::ordered_json(f.plan.newBet)},
        {"onBalance", f.plan.Flat() ? nlohmann::ordered_json() : nlohmann::ordered_json(f.plan.onBalance)},
        {"rounds", f.rounds},
        {"averageWin", f.averageWin},
        {"lostPercent", f.lostPercent},
        {"profitPercent", f.profitPercent},
        {"cappedPercent", f.cappedPercent},
        {"averageWagered", f.averageWagered},
        {"newBetPercent", f.newBetPercent},
        {"netWinPercentiles", {{"p10", q.p10}, {"p25", q.p25}, {"p50", q.p50}, {"p75", q.p75}, {"p90", q.p90}}},
        {"frontier", f.frontier},
    };
}

void printJson(std::ostream& out, const PlanOutcome& o) {
    const sim::SimParams& p = o.request->offer;
    const sim::OfferTerms& t = o.request->terms;
    const nlohmann::ordered_json offer = {
        {"deposit", p.deposit},
        {"bonus", p.bonus},
        {"stickyBonus", p.stickyBonus},
        {"houseEdge", p.houseEdge},
        {"wagerMultiple", p.wagerMultiple},
        {"wagerOnDeposit", p.wagerOnDeposit},
        {"wagerOnBonus", p.wagerOnBonus},
        {"simulationCount", p.simulationCount},
        {"contributionPercent", t.contributionPercent},
        {"maxCashout", t.maxCashout},
        {"maxBet", t.maxBet},
    };
    nlohmann::ordered_json plans = nlohmann::ordered_json::array();
    for (const PlanFigures& f : o.ranking->plans) plans.push_back(planJson(f));
    const nlohmann::ordered_json doc = {
        {"offer", offer},
        {"objective", o.objective->name},
        {"maxBustPercent", o.maxBust ? nlohmann::ordered_json(*o.maxBust) : nlohmann::ordered_json()},
        {"evaluated", o.search->plans.size()},
        {"leftOut", o.search->leftOut},
        {"aboveMaxBust", o.ranking->aboveMaxBust},
        {"partial", o.search->partial},
        {"plans", plans},
    };
    WriteJson(out, doc);
    out << '\n';
}

// A plan list option; the error naming it, or nullopt.
std::optional<std::string> readList(const char* option, const std::string& text, std::vector<std::int32_t>& values) {
    const auto parsed = plan::ParsePlanList(text);
    if (const auto* error = std::get_if<std::string>(&parsed)) return std::string(option) + ": " + *error;
    values = std::get<std::vector<std::int32_t>>(parsed);
    return std::nullopt;
}

}  // namespace

int RunPlanner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Environment& environment) {
    OfferOptions offer(Command::kPlan);
    std::vector<std::string> rest = offer.Split(args);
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
    bool json = false;
    flags.Add(app, "--json", "print one JSON object with every plan", [&](bool on) { json = on; });
    ExportTarget csv{"--csv", {}, {}, {}};
    ExportTarget svg{"--svg", {}, {}, {}};
    app.add_option("--csv", csv.path, "write every plan as CSV to FILE ('-': standard output)")->type_name("FILE");
    app.add_option("--svg", svg.path, "write the risk/reward chart as SVG to FILE ('-': standard output)")
        ->type_name("FILE");

    if (const std::optional<int> status =
            ParseCommandLine(app, std::move(rest), args, flags, "plan", out, err, environment)) {
        return *status;
    }

    plan::PlanRequest request;
    std::optional<std::string> error = offer.Read(inputs);
    const auto need = [&](bool ok, std::string message) {
        if (!error && !ok) error = std::move(message);
    };
    need(inputs.params.simulationCount > 0,
         "--simulations: the planner weighs its halfway groups by a count of at least 1");
    if (!error) error = readList("--bets", betsText, request.bets);
    need(newBetsText.empty() == balancesText.empty(),
         std::string(newBetsText.empty() ? "--on-balances" : "--new-bets") +
             ": give --new-bets and --on-balances together, or neither for flat bets only");
    if (!error && !newBetsText.empty()) error = readList("--new-bets", newBetsText, request.newBets);
    if (!error && !balancesText.empty()) error = readList("--on-balances", balancesText, request.onBalances);
    std::optional<double> maxBust;
    if (!maxBustText.empty() || app.count("--max-bust") > 0) {
        maxBust = field_text::ReadNumber(maxBustText);
        need(maxBust && *maxBust >= 0.0 && *maxBust <= 100.0, "--max-bust: Please enter a percent from 0 to 100.");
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
        return 2;
    }
    request.offer = inputs.params;
    request.terms = inputs.terms;
    std::optional<Plan> own;
    if (offer.Given("--bet") || offer.Given("--new-bet") || offer.Given("--on-balance")) {
        own = plan::PlanOf(inputs.params);
    }

    const auto enumerated = plan::EnumeratePlans(request);
    if (const auto* tooMany = std::get_if<std::string>(&enumerated)) {
        PrintError(err, "--bets: " + *tooMany);
        return 2;
    }
    const plan::PlanSet& set = std::get<plan::PlanSet>(enumerated);
    if (const std::optional<int> status = CheckExports({&csv, &svg}, app, json ? "the JSON results" : nullptr, err)) {
        return *status;
    }
    if (const std::optional<int> status = OpenExports({&csv, &svg}, err)) return *status;

    plan::SearchResult search;
    int stopSignal = 0;
    {
        const SignalCatcher catcher(environment.catchSignals);
        TerminalProgress progress(err, environment.terminal);
        std::stop_source stop;
        plan::SearchControl control;
        control.threads = *threads;
        control.stop = stop.get_token();
        control.progress = [&](std::size_t done, std::size_t total) {
            if (g_stopSignal.load() != 0) stop.request_stop();
            progress.Show([&] {
                std::string line = "  plans: " + std::to_string(done) + " of " + std::to_string(total) + ", " +
                                   Duration(progress.Elapsed());
                if (done > 0 && done < total) {
                    const double left = static_cast<double>(total - done) / static_cast<double>(done);
                    line += ", about " +
                            Duration(std::chrono::duration_cast<std::chrono::steady_clock::duration>(progress.Elapsed() * left)) +
                            " left";
                }
                return line;
            });
        };
        search = plan::EvaluatePlans(request, set, control);
        progress.Clear();
        stopSignal = g_stopSignal.load();
    }
    const plan::Ranking ranking = plan::RankPlans(search.plans, objective->objective, maxBust);
    PlanOutcome outcome{&request, &search, &ranking, objective, maxBust, own, {}};
    if (own) {
        const bool searched = std::find(set.plans.begin(), set.plans.end(), *own) != set.plans.end();
        outcome.ownNote = !searched        ? "not among the plans searched"
                          : search.partial ? "not evaluated before the stop, or above the max bust"
                                           : "above the max bust";
    }

    if (stopSignal == 0) {
        if (!csv.path.empty()) csv.content = output::PlansCsv(ranking.plans);
        if (!svg.path.empty()) svg.content = output::RiskRewardChartSvg(request, ranking, objective->words, rankOf(ranking, own));
        if (const std::optional<int> status = WriteExports({&csv, &svg}, err)) return *status;
    }
    if (stopSignal == 0 && csv.path == "-") {
        out << csv.content;
    } else if (stopSignal == 0 && svg.path == "-") {
        out << svg.content;
    } else if (json) {
        printJson(out, outcome);
    } else {
        printText(out, outcome, *top);
    }
    const int status = FinishOutput(out, err, environment);
    if (stopSignal != 0) {
        PrintError(err, "stopped: the plans above are those evaluated so far; no file was written");
        return StoppedStatus(stopSignal);
    }
    return status;
}

}  // namespace dravolin::cli
