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
    return figures;
}

sim::OfferFigureErrors RunOfferFigureErrors(const sim::SimParams& params, const sim::OfferFigures& figures) {
    return {ShareStandardError(figures.profitPercent, params.simulationCount),
            ShareStandardError(figures.cappedPercent, params.simulationCount)};
}

}  // namespace dravolin::engine
