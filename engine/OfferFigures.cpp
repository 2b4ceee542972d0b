#include "engine/OfferFigures.h"

#include "engine/StandardErrors.h"

namespace dravolin::engine {

sim::OfferFigures RunOfferFigures(const sim::SimParams& params, const RunStats& stats) {
    // As the run's own shares: divide first, then scale.
    const double n = params.simulationCount;
    sim::OfferFigures figures;
    figures.profitPercent = static_cast<double>(stats.profitCount) / n * 100.0;
    figures.cappedPercent = static_cast<double>(stats.cappedCount) / n * 100.0;
    figures.averageWagered = static_cast<double>(stats.wageredSum) / n;
    figures.withdrawnPercent = static_cast<double>(stats.withdrawnCount) / n * 100.0;
    figures.bonusPlayedPercent = static_cast<double>(stats.bonusPlayedCount) / n * 100.0;
    figures.averageCashback = static_cast<double>(stats.cashbackSum) / 100.0 / n;
    figures.spinWinnings = static_cast<double>(stats.spinCentsSum) / 100.0 / n;
    figures.noSpinWinPercent = static_cast<double>(stats.noSpinWinCount) / n * 100.0;
    return figures;
}

sim::OfferFigures RunOfferFigures(const sim::RunInputs& inputs, const RunStats& stats) {
    sim::OfferFigures figures = RunOfferFigures(inputs.params, stats);
    if (!sim::HasDeadline(inputs.terms)) return figures;
    const double n = inputs.params.simulationCount;
    figures.hoursPlayed = static_cast<double>(stats.roundsPlayed) / n / inputs.terms.roundsPerHour;
    figures.expiredPercent = static_cast<double>(stats.expiredCount) / n * 100.0;
    return figures;
}

sim::OfferFigureErrors RunOfferFigureErrors(const sim::SimParams& params, const sim::OfferFigures& figures) {
    return {ShareStandardError(figures.profitPercent, params.simulationCount),
            ShareStandardError(figures.cappedPercent, params.simulationCount),
            ShareStandardError(figures.withdrawnPercent, params.simulationCount),
            ShareStandardError(figures.bonusPlayedPercent, params.simulationCount),
            ShareStandardError(figures.expiredPercent, params.simulationCount),
            ShareStandardError(figures.noSpinWinPercent, params.simulationCount)};
}

}  // namespace dravolin::engine
