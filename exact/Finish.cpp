#include "exact/ExactPhases.h"
#include "exact/Meter.h"
#include "exact/Percentiles.h"
#include "exact/Schedule.h"
#include "exact/SwitchedWalk.h"
#include "exact/Walk.h"
#include "sim/RunRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dravolin::exact {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The final distribution of one halfway group, summed up. Shares are fractions.
struct Tally {
    double lost = 0.0;
    double inRange = 0.0;
    double switched = 0.0;
    std::array<double, sim::kHistogramBuckets> buckets{};
    double meanKept = 0.0;
    double keptVariance = 0.0;
    double dropped = 0.0;
    double profit = 0.0;
    double capped = 0.0;
    double wagered = 0.0;  // dollars
    double meanBalance = 0.0;
    std::vector<std::pair<double, double>> cash;  // kept cash after the cap, probability
};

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
    Tally t;
    visitAll([&](std::int32_t balance, double mass, bool isSwitched) {
        const sim::PlayerScore score = judge.Score(balance);
        if (score.Lost()) t.lost += mass;
        if (judge.InRange(balance)) t.inRange += mass;
        if (isSwitched) t.switched += mass;
        if (const int bucket = judge.Bucket(balance); bucket >= 0) t.buckets[bucket] += mass;
        if (score.Capped()) t.capped += mass;
        if (score.Profit(p.deposit)) t.profit += mass;
        t.meanKept += mass * static_cast<double>(score.cash);
        t.meanBalance += mass * balance;
        t.cash.emplace_back(static_cast<double>(score.cash), mass);
    });
    visitAll([&](std::int32_t balance, double mass, bool) {
        const double offset = static_cast<double>(judge.Score(balance).cash) - t.meanKept;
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

ExactResults Mix(const ExactFirstPhase& first, std::vector<Tally>& tallies) {
    const sim::SimParams& params = first.inputs.params;
    ExactResults exact = first.base;
    const double n = params.simulationCount;
    double meanKept = 0.0;
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        meanKept += static_cast<double>(first.groups[i].players) * tallies[i].meanKept;
    }
    meanKept /= n;

    double mixtureVariance = 0.0;
    double keptSpread = 0.0;
    double lost = 0.0, inRange = 0.0, switched = 0.0, dropped = 0.0;
    double lostSpread = 0.0, inRangeSpread = 0.0, switchedSpread = 0.0;
    double profit = 0.0, capped = 0.0, wagered = 0.0, balance = 0.0;
    double profitSpread = 0.0, cappedSpread = 0.0;
    std::array<double, sim::kHistogramBuckets> buckets{};
    std::vector<WeightedRun> cash;
    // p (1 - p), kept from going negative by a share a rounding above 1.
    const auto bernoulli = [](double share) { return std::max(0.0, share * (1.0 - share)); };
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        const double players = static_cast<double>(first.groups[i].players);
        Tally& t = tallies[i];
        const double offset = t.meanKept - meanKept;
        mixtureVariance += players * (t.keptVariance + offset * offset);
        keptSpread += players * t.keptVariance;
        lost += players * t.lost;
        inRange += players * t.inRange;
        switched += players * t.switched;
        dropped += players * t.dropped;
        lostSpread += players * bernoulli(t.lost);
        inRangeSpread += players * bernoulli(t.inRange);
        switchedSpread += players * bernoulli(t.switched);
        for (int k = 0; k < sim::kHistogramBuckets; ++k) buckets[k] += players * t.buckets[k];
        profit += players * t.profit;
        capped += players * t.capped;
        profitSpread += players * bernoulli(t.profit);
        cappedSpread += players * bernoulli(t.capped);
        wagered += players * t.wagered;
        balance += players * t.meanBalance;
        AddSortedRuns(t.cash, players / n, cash);
    }
    exact.averageWin = meanKept - static_cast<double>(params.deposit);
    exact.lostPercent = lost / n * 100.0;
    exact.inRangePercent = inRange / n * 100.0;
    exact.newBetPercent = switched / n * 100.0;
    for (int k = 0; k < sim::kHistogramBuckets; ++k) exact.histogramPercent[k] = buckets[k] / n * 100.0;
    exact.netWinSD = std::sqrt(mixtureVariance / n);
    exact.droppedMass = dropped / n;
    // A run of n players holds each group's players in fixed numbers: stratified errors.
    exact.standardErrors.averageWin = std::sqrt(keptSpread) / n;
    exact.standardErrors.lostPercent = std::sqrt(lostSpread) / n * 100.0;
    exact.standardErrors.inRangePercent = std::sqrt(inRangeSpread) / n * 100.0;
    exact.standardErrors.newBetPercent = std::sqrt(switchedSpread) / n * 100.0;

    exact.profitPercent = profit / n * 100.0;
    exact.cappedPercent = capped / n * 100.0;
    exact.averageWagered = wagered / n;
    exact.offerStandardErrors = {std::sqrt(profitSpread) / n * 100.0, std::sqrt(cappedSpread) / n * 100.0};
    exact.wageringCost = (1.0 - 2.0 * exact.winProbability) * exact.averageWagered;
    exact.averageFinalBalance = balance / n;
    exact.netWinPercentiles = MergedPercentiles(std::move(cash), static_cast<double>(params.deposit));
    return exact;
}

// What a run without players leaves: 0 / count shares, and no spread to speak of.
ExactResults WithoutPlayers(const sim::SimParams& params, ExactResults exact) {
    const double n = params.simulationCount;
    exact.lostPercent = exact.inRangePercent = exact.newBetPercent = 0.0 / n * 100.0;
    exact.histogramPercent.fill(0.0 * 100.0 / n);
    exact.netWinSD = kNaN;
    exact.standardErrors = {kNaN, kNaN, kNaN, kNaN};
    exact.profitPercent = exact.cappedPercent = 0.0 / n * 100.0;
    exact.averageWagered = 0.0 / n;
    exact.offerStandardErrors = {kNaN, kNaN};
    exact.wageringCost = (1.0 - 2.0 * exact.winProbability) * exact.averageWagered;
    exact.averageFinalBalance = kNaN;
    exact.netWinPercentiles = {kNaN, kNaN, kNaN, kNaN, kNaN};
    return exact;
}

}  // namespace

ExactResults FinishExact(const ExactFirstPhase& first, std::int32_t newBet, const ExactProgress* progress) {
    if (first.inputs.params.simulationCount <= 0) return WithoutPlayers(first.inputs.params, first.base);
    sim::SimParams params = first.inputs.params;
    params.newBet = newBet;
    const sim::Judge judge(params, first.inputs.terms);
    Meter meter(progress);
    if (meter.Reports()) meter.SetTotal(SwitchedRounds(first, newBet));
    std::vector<Tally> tallies;
    for (const ExactFirstPhase::Group& g : first.groups) tallies.push_back(FinishGroup(first, g, newBet, judge, meter));
    return Mix(first, tallies);
}

ExactResults ComputeExact(const sim::RunInputs& inputs, const ExactProgress* progress) {
    if (inputs.params.simulationCount <= 0) return WithoutPlayers(inputs.params, Prepared(inputs));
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
