#pragma once

#include "sim/SimRecords.h"
#include "sim/Simulation.h"

#include <cstdint>

namespace dravolin::sim {

// The draws repeat after this many: a draw reads bits 16..30 of the state, which only
// depend on the state modulo 2^31.
inline constexpr std::uint64_t kGeneratorPeriod = std::uint64_t{1} << 31;

// Standard errors of a run's four figures: dollars for the average win, percentage points
// for the shares. Not-a-number where a run of that size has none.
struct FigureErrors {
    double averageWin = 0.0;
    double lostPercent = 0.0;
    double inRangePercent = 0.0;
    double newBetPercent = 0.0;

    bool operator==(const FigureErrors&) const = default;
};

// The standard error, in percentage points, of a share of `percent` seen in `count` players;
// not-a-number without players.
double ShareStandardError(double percent, std::int32_t count);

// The standard errors of a finished run: binomial for the shares, the sample standard
// deviation of the kept cash over the square root of `simulationCount` for the average win.
FigureErrors RunStandardErrors(const SimParams& params, const SimResults& results,
                               const RunStats& stats);

// Whether a run drew, or could have drawn, more than one period of the generator: its later
// players then replay earlier draws and its standard errors are understated.
bool ExceedsGeneratorPeriod(const SimParams& params, const SimResults& results,
                            const RunStats& stats);

}  // namespace dravolin::sim
