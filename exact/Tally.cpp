#include "exact/Tally.h"

#include "exact/Percentiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dravolin::exact {
namespace {

// A share summed over the halfway groups, its players and its stratified spread: each group's
// players times p (1 - p), kept from going negative by a share a rounding above 1.
struct GroupedShare {
    double players = 0.0;
    double spread = 0.0;

    void Add(double groupPlayers, double share) {
        players += groupPlayers * share;
        spread += groupPlayers * std::max(0.0, share * (1.0 - share));
    }
    double Percent(double n) const { return players / n * 100.0; }
    double ErrorPercent(double n) const { return std::sqrt(spread) / n * 100.0; }
};

}  // namespace

ExactResults Mix(const ExactResults& base, const sim::SimParams& params, const std::vector<std::int64_t>& players,
                 std::vector<Tally>& tallies, double costPerDollar) {
    ExactResults exact = base;
    const double n = params.simulationCount;
    double meanKept = 0.0;
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        meanKept += static_cast<double>(players[i]) * tallies[i].meanKept;
    }
    meanKept /= n;

    double mixtureVariance = 0.0;
    double keptSpread = 0.0;
    double dropped = 0.0, wagered = 0.0, balance = 0.0, cashback = 0.0;
    GroupedShare lost, inRange, switched, profit, capped, withdrawn, bonusPlayed, expired;
    std::array<double, sim::kHistogramBuckets> buckets{};
    std::vector<WeightedRun> cash;
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        const double groupPlayers = static_cast<double>(players[i]);
        Tally& t = tallies[i];
        const double offset = t.meanKept - meanKept;
        mixtureVariance += groupPlayers * (t.keptVariance + offset * offset);
        keptSpread += groupPlayers * t.keptVariance;
        lost.Add(groupPlayers, t.lost);
        inRange.Add(groupPlayers, t.inRange);
        switched.Add(groupPlayers, t.switched);
        dropped += groupPlayers * t.dropped;
        for (int k = 0; k < sim::kHistogramBuckets; ++k) buckets[k] += groupPlayers * t.buckets[k];
        profit.Add(groupPlayers, t.profit);
        capped.Add(groupPlayers, t.capped);
        wagered += groupPlayers * t.wagered;
        withdrawn.Add(groupPlayers, t.withdrawn);
        bonusPlayed.Add(groupPlayers, t.bonusPlayed);
        expired.Add(groupPlayers, t.expired);
        cashback += groupPlayers * t.cashback;
        balance += groupPlayers * t.meanBalance;
        AddSortedRuns(t.cash, groupPlayers / n, cash);
    }
    exact.averageWin = meanKept - static_cast<double>(params.deposit);
    exact.lostPercent = lost.Percent(n);
    exact.inRangePercent = inRange.Percent(n);
    exact.newBetPercent = switched.Percent(n);
    for (int k = 0; k < sim::kHistogramBuckets; ++k) exact.histogramPercent[k] = buckets[k] / n * 100.0;
    exact.netWinSD = std::sqrt(mixtureVariance / n);
    exact.droppedMass = dropped / n;
    // A run of n players holds each group's players in fixed numbers: stratified errors.
    exact.standardErrors.averageWin = std::sqrt(keptSpread) / n;
    exact.standardErrors.lostPercent = lost.ErrorPercent(n);
    exact.standardErrors.inRangePercent = inRange.ErrorPercent(n);
    exact.standardErrors.newBetPercent = switched.ErrorPercent(n);

    exact.profitPercent = profit.Percent(n);
    exact.cappedPercent = capped.Percent(n);
    exact.averageWagered = wagered / n;
    exact.offerStandardErrors = {profit.ErrorPercent(n), capped.ErrorPercent(n), withdrawn.ErrorPercent(n),
                                 bonusPlayed.ErrorPercent(n), expired.ErrorPercent(n)};
    exact.expiredPercent = expired.Percent(n);
    exact.withdrawnPercent = withdrawn.Percent(n);
    exact.bonusPlayedPercent = bonusPlayed.Percent(n);
    exact.averageCashback = cashback / n;
    exact.wageringCost = costPerDollar * exact.averageWagered;
    exact.averageFinalBalance = balance / n;
    exact.netWinDistribution = MergedDistribution(cash, static_cast<double>(params.deposit), kDistributionPoints);
    exact.netWinPercentiles = MergedPercentiles(std::move(cash), static_cast<double>(params.deposit));
    return exact;
}

// What a run without players leaves: 0 / count shares, and no spread to speak of.
ExactResults WithoutPlayers(const sim::SimParams& params, ExactResults exact, double costPerDollar) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double n = params.simulationCount;
    exact.lostPercent = exact.inRangePercent = exact.newBetPercent = 0.0 / n * 100.0;
    exact.histogramPercent.fill(0.0 * 100.0 / n);
    exact.netWinSD = kNaN;
    exact.standardErrors = {kNaN, kNaN, kNaN, kNaN};
    exact.profitPercent = exact.cappedPercent = 0.0 / n * 100.0;
    exact.averageWagered = 0.0 / n;
    exact.offerStandardErrors = {kNaN, kNaN, kNaN, kNaN};
    exact.withdrawnPercent = exact.bonusPlayedPercent = 0.0 / n * 100.0;
    exact.averageCashback = 0.0 / n;
    exact.wageringCost = costPerDollar * exact.averageWagered;
    exact.averageFinalBalance = kNaN;
    exact.netWinPercentiles = {kNaN, kNaN, kNaN, kNaN, kNaN};
    return exact;
}

}  // namespace dravolin::exact
