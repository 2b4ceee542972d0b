#include "exact/ExactPhases.h"
#include "exact/Meter.h"
#include "exact/ParachuteModel.h"
#include "exact/PaytableModel.h"
#include "exact/Percentiles.h"
#include "exact/Schedule.h"
#include "exact/SwitchedWalk.h"
#include "exact/Tally.h"
#include "exact/Walk.h"
#include "sim/RunRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dravolin::exact {
namespace {


// One group's figures from its final balances: those of the players who never switched,
// then `visitSwitched(visit)` for the rest, which played `switchedRounds` rounds at the new
// bet on average per player of the group.
template <class VisitSwitched>
Tally TallyGroup(const ExactFirstPhase& first, const ExactFirstPhase::Group& g, std::int32_t newBet,
                 const sim::Judge& judge, VisitSwitched&& visitSwitched, double switchedRounds,
                 double switchedDropped) {
    const sim::SimParams& p = first.inputs.params;
    // Two passes over the final balances: the mean first, then the spread around it.
    const auto visitAll = [&](auto&& visit) {
        for (const auto& [balance, mass] : g.finals) visit(balance, mass, false);
        visitSwitched([&](std::int32_t balance, double mass) { visit(balance, mass, true); });
    };
    const sim::OfferTerms& terms = first.inputs.terms;
    const std::int64_t deposit = std::int64_t{p.deposit} * 100;
    Tally t;
    visitAll([&](std::int32_t balance, double mass, bool isSwitched) {
        const sim::PlayerScore score = judge.Score(balance);
        AddFinal(t, TakeHomeOf(score, terms, deposit, 100), score, balance, judge.InRange(balance),
                 judge.Bucket(balance), isSwitched, mass);
    });
    visitAll([&](std::int32_t balance, double mass, bool) {
        const double offset = TakeHomeOf(judge.Score(balance), terms, deposit, 100).dollars - t.meanKept;
        t.keptVariance += mass * offset * offset;
    });
    t.dropped = g.dropped + switchedDropped;
    const double newBetDollars = first.switchOn ? newBet : 0.0;
    t.wagered = static_cast<double>(p.bet) * g.roundsAtBet + newBetDollars * switchedRounds;
    return t;
}

// One group's final distribution: the players who never switched, and the switched walk
// replayed from the switches of its rounds.
Tally FinishGroup(const ExactFirstPhase& first, const ExactFirstPhase::Group& g, std::int32_t newBet,
                  const sim::Judge& judge, Meter& meter) {
    const sim::SimParams& p = first.inputs.params;
    SwitchedWalk switched{Walk(first.switchOn ? newBet : 1, first.base.winProbability), &meter};
    JoinSwitches(switched, first, g, newBet);
    switched.Finish();
    const Walk& after = switched.walk;
    const double stopped = switched.stopped;
    const auto visitSwitched = [&](auto&& visit) {
        after.ForEach(visit);
        if (stopped != 0.0) visit(p.newBetBalance, stopped);
    };
    return TallyGroup(first, g, newBet, judge, visitSwitched, after.Rounds(), after.Dropped());
}

}  // namespace

ExactResults FinishExact(const ExactFirstPhase& first, std::int32_t newBet, const ExactProgress* progress) {
    if (first.inputs.params.simulationCount <= 0) return WithoutPlayers(first.inputs.params, first.base, 1.0 - 2.0 * first.base.winProbability);
    sim::SimParams params = first.inputs.params;
    params.newBet = newBet;
    const sim::Judge judge(params, first.inputs.terms);
    Meter meter(progress);
    if (meter.Reports()) meter.SetTotal(SwitchedRounds(first, newBet));
    std::vector<Tally> tallies;
    for (const ExactFirstPhase::Group& g : first.groups) tallies.push_back(FinishGroup(first, g, newBet, judge, meter));
    std::vector<std::int64_t> players;
    for (const ExactFirstPhase::Group& g : first.groups) players.push_back(g.players);
    return Mix(first.base, first.inputs.params, players, tallies, 1.0 - 2.0 * first.base.winProbability);
}

ExactResults ComputeExact(const sim::RunInputs& inputs, const ExactProgress* progress) {
    if (sim::HasCashPhase(inputs.terms)) return ComputeParachuteExact(inputs, progress);
    if (!sim::IsEven(inputs.game)) return ComputePaytableExact(inputs, progress);
    if (inputs.params.simulationCount <= 0) {
        const ExactResults base = Prepared(inputs);
        return WithoutPlayers(inputs.params, base, 1.0 - 2.0 * base.winProbability);
    }
    // One meter over both phases, so the caller sees one count of rounds.
    std::int64_t firstRounds = 0;
    ExactProgress shifted;
    if (progress != nullptr) {
        shifted.stop = progress->stop;
        const RoundsNeeded needed = RoundsNeededFor(inputs);
        const std::int64_t total = needed.longest + 2 * needed.further;
        firstRounds = needed.longest;
        if (progress->report) {
            shifted.report = [&, total](std::int64_t done, std::int64_t) {
                progress->report(firstRounds + done, total);
            };
        }
    }
    const ExactFirstPhase first = ComputeExactFirstPhase(inputs, progress);
    return FinishExact(first, inputs.params.newBet, progress != nullptr ? &shifted : nullptr);
}

}  // namespace dravolin::exact
