#include "sim/OfferFigures.h"

#include "sim/StandardErrors.h"

namespace dravolin::sim {

OfferFigures RunOfferFigures(const SimParams& params, const RunStats& stats) {
    // As the run's own shares: divide first, then scale.
    const double n = params.simulationCount;
    OfferFigures figures;
    figures.profitPercent = static_cast<double>(stats.profitCount) / n * 100.0;
    figures.cappedPercent = static_cast<double>(stats.cappedCount) / n * 100.0;
    figures.averageWagered = static_cast<double>(stats.wageredSum) / n;
    return figures;
}

OfferFigureErrors RunOfferFigureErrors(const SimParams& params, const OfferFigures& figures) {
    return {ShareStandardError(figures.profitPercent, params.simulationCount),
            ShareStandardError(figures.cappedPercent, params.simulationCount)};
}

}  // namespace dravolin::sim
