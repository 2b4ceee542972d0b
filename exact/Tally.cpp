#include "exact/Tally.h"

#include "exact/Percentiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dravolin::exact {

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
    double lost = 0.0, inRange = 0.0, switched = 0.0, dropped = 0.0;
    double lostSpread = 0.0, inRangeSpread = 0.0, switchedSpread = 0.0;
    double profit = 0.0, capped = 0.0, wagered = 0.0, balance = 0.0;
    double profitSpread = 0.0, cappedSpread = 0.0;
    double withdrawn = 0.0, bonusPlayed = 0.0, cashback = 0.0, withdrawnSpread = 0.0, bonusPlayedSpread = 0.0;
    std::array<double, sim::kHistogramBuckets> buckets{};
    std::vector<WeightedRun> cash;
    // p (1 - p), kept from going negative by a share a rounding above 1.
    const auto bernoulli = [](double share) { return std::max(0.0, share * (1.0 - share)); };
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        const double groupPlayers = static_cast<double>(players[i]);
        Tally& t = tallies[i];
        const double offset = t.meanKept - meanKept;
        mixtureVariance += groupPlayers * (t.keptVariance + offset * offset);
        keptSpread += groupPlayers * t.keptVariance;
        lost += groupPlayers * t.lost;
        inRange += groupPlayers * t.inRange;
        switched += groupPlayers * t.switched;
        dropped += groupPlayers * t.dropped;
        lostSpread += groupPlayers * bernoulli(t.lost);
        inRangeSpread += groupPlayers * bernoulli(t.inRange);
        switchedSpread += groupPlayers * bernoulli(t.switched);
        for (int k = 0; k < sim::kHistogramBuckets; ++k) buckets[k] += groupPlayers * t.buckets[k];
        profit += groupPlayers * t.profit;
        capped += groupPlayers * t.capped;
        profitSpread += groupPlayers * bernoulli(t.profit);
        cappedSpread += groupPlayers * bernoulli(t.capped);
        wagered += groupPlayers * t.wagered;
        withdrawn += groupPlayers * t.withdrawn;
        bonusPlayed += groupPlayers * t.bonusPlayed;
        cashback += groupPlayers * t.cashback;
        withdrawnSpread += groupPlayers * bernoulli(t.withdrawn);
        bonusPlayedSpread += groupPlayers * bernoulli(t.bonusPlayed);
        balance += groupPlayers * t.meanBalance;
        AddSortedRuns(t.cash, groupPlayers / n, cash);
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
    exact.offerStandardErrors = {std::sqrt(profitSpread) / n * 100.0, std::sqrt(cappedSpread) / n * 100.0,
                                 std::sqrt(withdrawnSpread) / n * 100.0, std::sqrt(bonusPlayedSpread) / n * 100.0};
    exact.withdrawnPercent = withdrawn / n * 100.0;
    exact.bonusPlayedPercent = bonusPlayed / n * 100.0;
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
