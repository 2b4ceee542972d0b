#pragma once

#include "engine/RunRequest.h"
#include "sim/Figures.h"
#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"

namespace dravolin::engine {

// The offer's figures of a finished run from what it gathered.
sim::OfferFigures RunOfferFigures(const sim::SimParams& params, const RunStats& stats);
// As above, with the figures of the offer's deadline.
sim::OfferFigures RunOfferFigures(const sim::RunInputs& inputs, const RunStats& stats);

// Their standard errors: binomial, not-a-number without players.
sim::OfferFigureErrors RunOfferFigureErrors(const sim::SimParams& params, const sim::OfferFigures& figures);

}  // namespace dravolin::engine
