#pragma once

#include "engine/RunRequest.h"
#include "sim/Figures.h"
#include "sim/SimRecords.h"

#include <cstdint>

namespace dravolin::engine {

// The standard error, in percentage points, of a share of `percent` seen in `count` players;
// not-a-number without players.
double ShareStandardError(double percent, std::int32_t count);

// The standard errors of a finished run: binomial for the shares, the sample standard
// deviation of the kept cash over the square root of `simulationCount` for the average win.
sim::FigureErrors RunStandardErrors(const sim::SimParams& params, const sim::SimResults& results,
                                    const RunStats& stats);

// Whether a run drew, or could have drawn, more than one period of the generator: its later
// players then replay earlier draws and its standard errors are understated.
bool ExceedsGeneratorPeriod(const sim::SimParams& params, const sim::SimResults& results, const RunStats& stats);

}  // namespace dravolin::engine
