#pragma once

#include "sim/SimRecords.h"
#include "sim/Simulation.h"

namespace dravolin::sim {

// The figures players decide an offer by, beside a run's results. Shares in percent of
// `simulationCount` (not-a-number or negative zero without players, as the run's shares).
struct OfferFigures {
    double profitPercent = 0.0;   // players whose kept cash, capped, less the deposit is above 0
    double cappedPercent = 0.0;   // players whose cash the cap cut
    double averageWagered = 0.0;  // dollars bet per player, at either bet

    bool operator==(const OfferFigures&) const = default;
};

// Standard errors, in percentage points, of the two shares.
struct OfferFigureErrors {
    double profitPercent = 0.0;
    double cappedPercent = 0.0;

    bool operator==(const OfferFigureErrors&) const = default;
};

// The figures of a finished run from what it gathered.
OfferFigures RunOfferFigures(const SimParams& params, const RunStats& stats);

// Their standard errors: binomial, not-a-number without players.
OfferFigureErrors RunOfferFigureErrors(const SimParams& params, const OfferFigures& figures);

}  // namespace dravolin::sim
