/*
 * Writes runs, games, offer comparisons and planner reports as JSON built with
 * nlohmann::ordered_json, so members keep the order they are inserted. WriteJson prints each
 * document by walking it itself, sending every double through ShortestText and every non-finite
 * one out as null. Figures are added by key from the shared figure table through AddFigures,
 * usually called twice per list: first for the figures every offer has, then for those tied to a
 * mode or term, with fixed members placed between the calls to set the order. The planner report
 * is streamed: its head object is printed with the closing brace cut off, then the plans follow
 * one at a time.
 */
#include "output/Json.h"

#include "output/Csv.h"
#include "output/FigureTable.h"
#include "sim/RunRules.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <ostream>
#include <span>
#include <sstream>
#include <string_view>

namespace dravolin::output {
namespace {

using Json = nlohmann::ordered_json;

// A string, number or flag as JSON text. A name read from a file system need not be UTF-8: its
// bytes that are not are written as U+FFFD, where the library would throw.
std::string Dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// nlohmann's own dump does not always find the shortest digits of a double.
void WriteJson(std::ostream& out, const Json& value) {
    // Objects and arrays recurse so doubles at any depth reach the float case; integers, strings,
    // flags and null go to the library's own dump.
    switch (value.type()) {
    case Json::value_t::object: {
        out << '{';
        const char* separator = "";
        for (const auto& [key, member] : value.items()) {
            // Keys are dumped as JSON strings, so quotes and control bytes in them are escaped.
            out << separator << Dumped(Json(key)) << ':';
            WriteJson(out, member);
            separator = ",";
        }
        out << '}';
        break;
    }
    case Json::value_t::array: {
        out << '[';
        const char* separator = "";
        for (const auto& element : value) {
            out << separator;
            WriteJson(out, element);
            separator = ",";
        }
        out << ']';
        break;
    }
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        // JSON has no NaN or infinity, so a non-finite double prints as null.
        out << (std::isfinite(number) ? ShortestText(number) : "null");
        break;
    }
    default: out << Dumped(value); break;
    }
}

// A paytable's returns as written: a whole number, or one with its two places.
Json ReturnsJson(std::int64_t cents) {
    // Whole amounts stay integers: 80000 cents writes 800, while 250 writes the double 2.5.
    if (cents % 100 == 0) return Json(cents / 100);
    return Json(static_cast<double>(cents) / 100.0);
}

Json GameJson(const sim::Game& game, double houseEdge) {
    Json outcomes = Json::array();
    const sim::GameStats stats = sim::StatsOf(game, houseEdge);
    if (sim::IsEven(game)) {
        const double win = sim::WinProbability(houseEdge);
        // The even game's two outcomes follow the house edge, as in GameText.
        outcomes.push_back({{"returns", 2}, {"probability", win}});
        outcomes.push_back({{"returns", 0}, {"probability", 1.0 - win}});
    } else {
        for (const sim::Outcome& outcome : game.outcomes) {
            outcomes.push_back({{"returns", ReturnsJson(outcome.returnsCents)}, {"probability", outcome.probability}});
        }
    }
    Json json = {{"name", game.name},
                 {"returnPercent", stats.returnPercent},
                 {"playedReturnPercent", stats.playedReturnPercent},
                 {"sdPerBet", stats.sdPerBet},
                 {"hitPercent", stats.hitPercent},
                 {"outcomes", outcomes}};
    if (game.finalHands) {
        // A video-poker machine's final hands: each line of its schedule, then the hands none pays.
        Json lines = Json::array();
        // outcomes[k] and names[k] are paired by index; an outcome with no weight writes count 0.
        for (std::size_t k = 0; k < game.outcomes.size(); ++k) {
            const sim::Outcome& outcome = game.outcomes[k];
            lines.push_back({{"hand", game.finalHands->names[k]},
                             {"pays", ReturnsJson(outcome.returnsCents)},
                             {"count", outcome.weight.value_or(0)},
                             {"probability", outcome.probability}});
        }
        json["lines"] = std::move(lines);
        json["tiedDeals"] = game.finalHands->tiedDeals;
    }
    return json;
}

// The bonus mode and cashback, beside the terms every run shows: only when either is on, so a
// run without them keeps its JSON.
void AddModes(const sim::OfferTerms& t, const sim::SimParams& p, Json& terms) {
    const sim::BonusModeInfo& mode = sim::InfoOf(sim::ModeOf(p, t));
    // Returns early in a calculator mode with zero cashback; cashBet is read through sim::CashBet
    // from the params and terms, not from the bet alone.
    if (mode.calculator && t.cashbackPercent == 0) return;
    terms["bonusMode"] = mode.key;
    terms["cashBet"] = sim::CashBet(p, t);
    terms["cashOutAt"] = t.cashOutAt;
    terms["cashbackPercent"] = t.cashbackPercent;
    terms["cashbackMax"] = t.cashbackMax;
}

// The deadline, only when there is one, so a run without it keeps its JSON.
void AddDeadline(const sim::OfferTerms& t, Json& terms) {
    if (!sim::HasDeadline(t)) return;
    terms["roundsPerHour"] = t.roundsPerHour;
    terms["hours"] = t.hours;
}

// Free spins' terms, only with spins.
void AddSpins(const sim::RunInputs& inputs, Json& terms) {
    if (!sim::HasFreeSpins(inputs.terms)) return;
    terms["freeSpins"] = inputs.terms.freeSpins;
    terms["spinStake"] = static_cast<double>(inputs.terms.spinStakeCents) / 100.0;
    terms["spinGame"] = sim::SpinGameOf(inputs).name;
}

// The figures of `keys` that apply to `inputs`, read from `record` by `value`, as members of
// `json`: those of every offer when `always`, else those of a mode or term.
template <class Record>
void AddFigures(std::span<const std::string_view> keys, const sim::RunInputs& inputs, const Record& record,
                FigureReader<Record> Figure::*value, bool always, Json& json) {
    // A figure is written when its kind matches `always` and it applies to the inputs; kSwitch and
    // kCap count as every-offer kinds here. Keys are looked up with FigureOf, so each must be
    // listed in the figure table.
    for (const std::string_view key : keys) {
        const Figure& figure = FigureOf(key);
        const bool everyOffer =
            figure.applies != FigureApplies::kCashPhase && figure.applies != FigureApplies::kCashback &&
            figure.applies != FigureApplies::kDeadline && figure.applies != FigureApplies::kFreeSpins;
        if (everyOffer != always || !AppliesTo(figure, inputs)) continue;
        // The reader is called with no null check, so every key passed with a reader slot needs
        // that reader set in its row; a reader returning empty omits the member.
        if (const std::optional<double> v = (figure.*value)(record)) json[figure.key] = *v;
    }
}

// The exact answer's first figures, before its histogram.
constexpr std::string_view kExactFiguresFirst[] = {"averageWin", "lostPercent", "inRangePercent", "newBetPercent",
                                                   "netWinSD"};

// Only the calculator's four errors; ExactJson later adds offer errors into this same object where
// their terms apply.
Json ErrorsJson(const sim::FigureErrors& e) {
    return {{"averageWin", e.averageWin},
            {"lostPercent", e.lostPercent},
            {"inRangePercent", e.inRangePercent},
            {"newBetPercent", e.newBetPercent}};
}

Json PercentilesJson(const exact::NetWinPercentiles& percentiles) {
    // Percentiles are read through the plan readers, so they are set into an otherwise default
    // plan-figures record; those readers always return a value, so the dereference holds.
    exact::ExactPlanFigures f;
    f.netWinPercentiles = percentiles;
    Json json = Json::object();
    for (const std::string_view key : kPercentileFigures) json[FigureOf(key).key] = *FigureOf(key).plan(f);
    return json;
}

Json PlanFiguresJson(const plan::PlanRequest& request, const plan::PlanFigures& f) {
    Json json = Json::object();
    // The game's name is added only when the request names games, indexed by the plan's game.
    if (plan::NamesGames(request)) json["game"] = request.games[f.plan.game].name;
    json.update(Json{
        {"bet", f.plan.bet},
        {"newBet", f.plan.Flat() ? Json() : Json(f.plan.newBet)},
        {"onBalance", f.plan.Flat() ? Json() : Json(f.plan.onBalance)},
        {"rounds", f.rounds},
    });
    if (sim::HasCashPhase(request.terms)) {
        json["cashBet"] = plan::PlanCashBet(request, f.plan);
        json["cashOutAt"] = plan::PlanCashOutAt(request, f.plan);
    }
    const sim::RunInputs inputs{request.offer, request.terms};
    // Bound as ExactPlanFigures so AddFigures deduces the record type the plan readers take.
    const exact::ExactPlanFigures& figures = f;
    // Order of members: game, bets and rounds, cash-phase bets, every-offer plan figures,
    // percentiles, term-bound offer figures, then the frontier flag.
    AddFigures(kPlanFigures, inputs, figures, &Figure::plan, true, json);
    json["netWinPercentiles"] = PercentilesJson(f.netWinPercentiles);
    AddFigures(kOfferFigures, inputs, figures, &Figure::plan, false, json);
    json["frontier"] = f.frontier;
    return json;
}

// An exact answer as a run's JSON holds it.
Json ExactJson(const sim::RunInputs& inputs, const exact::ExactResults& exact) {
    Json json = Json::object();
    // Order of members: the first figures, histogram, dropped mass, win probability, errors,
    // every-offer offer figures, percentiles, wagering cost, then term-bound offer figures.
    AddFigures(kExactFiguresFirst, inputs, exact, &Figure::exact, true, json);
    json["histogramPercent"] = exact.histogramPercent;
    json["droppedMass"] = exact.droppedMass;
    json["winProbability"] = exact.winProbability;
    json["standardErrors"] = ErrorsJson(exact.standardErrors);
    AddFigures(kOfferFigures, inputs, exact, &Figure::exact, true, json);
    json["netWinPercentiles"] = PercentilesJson(exact.netWinPercentiles);
    json["wageringCost"] = exact.wageringCost;
    AddFigures(kOfferFigures, inputs, exact, &Figure::exact, false, json);
    // Offer standard errors join the calculator's only where the cash phase or free spins that
    // give them are present.
    if (sim::HasCashPhase(inputs.terms)) {
        json["standardErrors"]["withdrawnPercent"] = exact.offerStandardErrors.withdrawnPercent;
        json["standardErrors"]["bonusPlayedPercent"] = exact.offerStandardErrors.bonusPlayedPercent;
    }
    if (sim::HasFreeSpins(inputs.terms)) {
        json["standardErrors"]["noSpinWinPercent"] = exact.offerStandardErrors.noSpinWinPercent;
    }
    return json;
}

}  // namespace

void WriteComparisonJson(std::ostream& out, const std::vector<ComparedOffer>& ranked, std::string_view objective) {
    Json offers = Json::array();
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const ComparedOffer& offer = ranked[i];
        // Rank counts from 1 in the order `ranked` is given; it is not recomputed here.
        Json json = {{"name", offer.name}, {"rank", i + 1}};
        if (offer.plan) {
            json["plan"] = {{"bet", offer.plan->bet},
                            {"newBet", offer.plan->Flat() ? Json() : Json(offer.plan->newBet)},
                            {"onBalance", offer.plan->Flat() ? Json() : Json(offer.plan->onBalance)},
                            {"text", DescribePlan(*offer.plan)}};
        }
        json["exact"] = ExactJson(offer.inputs, offer.exact);
        Json steps = Json::array();
        // Each distribution step becomes a two-element array of net win and its "at most" value.
        for (const auto& [netWin, atMost] : offer.exact.netWinDistribution) steps.push_back({netWin, atMost});
        json["netWinDistribution"] = std::move(steps);
        offers.push_back(std::move(json));
    }
    WriteJson(out, Json{{"objective", objective}, {"offers", std::move(offers)}});
    out << '\n';
}

void WriteRunJson(std::ostream& out, const RunOutput& run) {
    const sim::SimParams& p = run.params;
    const sim::SimResults& r = run.results;
    const Json params = {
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
    const Json results = {
        {"averageWin", r.averageWin},
        {"winProbability", r.winProbability},
        {"inRangePercent", r.inRangePercent},
        {"newBetPercent", r.newBetPercent},
        {"rounds", r.rounds},
        {"lostPercent", r.lostPercent},
        {"histogram", r.histogram},
    };
    Json terms = {
        {"contributionPercent", run.terms.contributionPercent},
        {"maxCashout", run.terms.maxCashout},
        {"maxBet", run.terms.maxBet},
    };
    const sim::RunInputs inputs = run.Inputs();
    Json figures = Json::object();
    // Every-offer figures go first; the term-bound ones are added after the terms are filled,
    // though both lists write into the same figures object.
    AddFigures(kOfferFigures, inputs, run, &Figure::run, true, figures);
    AddModes(run.terms, p, terms);
    AddDeadline(run.terms, terms);
    AddSpins(inputs, terms);
    AddFigures(kOfferFigures, inputs, run, &Figure::run, false, figures);
    Json doc = {{"seed", run.seed},
                {"params", params},
                {"terms", terms},
                {"game", GameJson(run.game, p.houseEdge)},
                {"results", results},
                {"figures", figures},
                {"standardErrors", ErrorsJson(run.errors)},
                {"standardErrorsValid", run.errorsValid}};
    // The exact answer is written only when the run carries one.
    if (run.exact) doc["exact"] = ExactJson(inputs, *run.exact);
    doc["report"] = r.reportText;
    WriteJson(out, doc);
    out << '\n';
}

void WriteGameJson(std::ostream& out, const sim::Game& game, double houseEdge) {
    WriteJson(out, GameJson(game, houseEdge));
    out << '\n';
}

void WriteGamesJson(std::ostream& out, const std::vector<sim::Game>& games, double houseEdge) {
    Json array = Json::array();
    for (const sim::Game& game : games) array.push_back(GameJson(game, houseEdge));
    WriteJson(out, array);
    out << '\n';
}

void WritePlanJson(std::ostream& out, const PlanReport& report) {
    const sim::SimParams& p = report.request->offer;
    const sim::OfferTerms& t = report.request->terms;
    Json offer = {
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
    AddModes(t, p, offer);
    AddDeadline(t, offer);
    Json head = {
        {"offer", offer},
        {"objective", report.objective->name},
        {"maxBustPercent", report.maxBust ? Json(*report.maxBust) : Json()},
        {"evaluated", report.search->plans.size()},
        {"leftOut", report.search->leftOut},
        {"leftOutBy", report.search->leftOutBy},
        {"aboveMaxBust", report.ranking->aboveMaxBust},
        {"partial", report.search->partial},
    };
    // maxExpiredPercent appears only when the request sets it.
    if (report.request->maxExpiredPercent) head["maxExpiredPercent"] = *report.request->maxExpiredPercent;
    // The plans one at a time, as they are written: a million of them as one document would
    // take gigabytes.
    std::ostringstream opening;
    // The head always has members, so its text ends in "}" with entries before it and the
    // ",\"plans\"" member can follow directly.
    WriteJson(opening, head);
    std::string text = opening.str();
    // WriteJson ends an object with "}" and nothing after, so pop_back removes exactly that brace.
    text.pop_back();  // the head's closing brace: the plans come before it
    out << text << ",\"plans\":[";
    const char* separator = "";
    // Plans are written in the ranking's order, each built and printed before the next.
    for (const plan::PlanFigures& f : report.ranking->plans) {
        out << separator;
        WriteJson(out, PlanFiguresJson(*report.request, f));
        separator = ",";
    }
    // Closes the plans array and then the head object reopened above.
    out << "]}\n";
}

}  // namespace dravolin::output
