#pragma once

#include "sim/SimRecords.h"

#include <cstdint>
#include <functional>

namespace dravolin::sim {

// Called with the 0-based index of the simulation just played, at every multiple of 100.
// It may read both records and replace `reportText`, and must change nothing else.
using ProgressHook = std::function<void(std::int32_t index)>;

// Derives `rounds` and `winProbability` and zeroes the statistics of `results`.
void PrepareRun(const SimParams& params, SimResults& results);

// What a run did beyond its results, gathered without touching them.
struct RunStats {
    std::uint64_t roundsPlayed = 0;
    // The cash each player keeps (0 when lost), summed and squared exactly.
    std::uint64_t keptSum = 0;
    unsigned __int128 keptSquareSum = 0;

    bool operator==(const RunStats&) const = default;
};

// Plays `simulationCount` players from `seed` and leaves the run's statistics in `results`.
// Must follow PrepareRun on the same records.
RunStats RunSimulations(const SimParams& params, SimResults& results, const ProgressHook& progress,
                        std::uint32_t seed);

// As above, seeded from the clock: whole seconds since 1970, read once.
void RunSimulations(const SimParams& params, SimResults& results, const ProgressHook& progress);

// The clock seed of a run: whole seconds since 1970-01-01 UTC, modulo 2^32.
std::uint32_t ClockSeed();

// How many of the 32768 draws win a round at `winProbability`: draw r wins exactly when
// r < WinThreshold(winProbability). 0 to 32768.
std::int32_t WinThreshold(double winProbability);

// The chance to win one round, as a fraction, for a house edge in percent.
double WinProbability(double houseEdge);

}  // namespace dravolin::sim
