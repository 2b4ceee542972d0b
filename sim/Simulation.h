#pragma once

#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace dravolin::sim {

// Called with the 0-based index of the simulation just played, at every multiple of 100.
// It may read both records and replace `reportText`, and must change nothing else.
using ProgressHook = std::function<void(std::int32_t index)>;

// Derives `rounds` and `winProbability` and zeroes the statistics of `results`.
void PrepareRun(const SimParams& params, SimResults& results);

// As above, with the rounds the offer's contribution makes. Precondition: CheckTerms passes.
void PrepareRun(const SimParams& params, const OfferTerms& terms, SimResults& results);

// What a run did beyond its results, gathered without touching them.
struct RunStats {
    std::uint64_t roundsPlayed = 0;
    // The cash each player keeps (0 when lost), summed and squared exactly.
    std::uint64_t keptSum = 0;
    unsigned __int128 keptSquareSum = 0;
    // Players whose kept cash, less the deposit, is above 0; players whose cash the cap cut.
    std::uint64_t profitCount = 0;
    std::uint64_t cappedCount = 0;
    // Dollars bet by all players, at either bet.
    unsigned __int128 wageredSum = 0;

    bool operator==(const RunStats&) const = default;
};

// The builds of the fast engine. All give the same results bit for bit; they differ in the
// instructions they need.
enum class EnginePath {
    kPortable,   // plain C++, any CPU
    kX86_64,     // baseline x86-64 (SSE2)
    kX86_64_V3,  // x86-64-v3 (AVX2)
    kX86_64_V4,  // x86-64-v4 (AVX-512)
};

// The paths this CPU can run, slowest first; runs use the last.
std::vector<EnginePath> SupportedEnginePaths();

// "portable", "x86-64", "x86-64-v3" or "x86-64-v4".
const char* EnginePathName(EnginePath path);

// Plays `simulationCount` players from `seed` and leaves the run's statistics in `results`.
// Must follow PrepareRun on the same records.
RunStats RunSimulations(const SimParams& params, SimResults& results, const ProgressHook& progress,
                        std::uint32_t seed);

// As above under an offer's terms: the cash each player keeps is capped. Must follow
// PrepareRun with the same terms.
RunStats RunSimulations(const SimParams& params, const OfferTerms& terms, SimResults& results,
                        const ProgressHook& progress, std::uint32_t seed);

// As above, seeded from the clock: whole seconds since 1970, read once.
void RunSimulations(const SimParams& params, SimResults& results, const ProgressHook& progress);

// As the seeded run, on the given path; throws std::invalid_argument when this CPU cannot run it.
RunStats RunSimulations(const SimParams& params, SimResults& results, const ProgressHook& progress,
                        std::uint32_t seed, EnginePath path);
RunStats RunSimulations(const SimParams& params, const OfferTerms& terms, SimResults& results,
                        const ProgressHook& progress, std::uint32_t seed, EnginePath path);

// The same run one draw and one round at a time: the measure of the fast engine.
RunStats RunSimulationsReference(const SimParams& params, SimResults& results,
                                 const ProgressHook& progress, std::uint32_t seed);
RunStats RunSimulationsReference(const SimParams& params, const OfferTerms& terms, SimResults& results,
                                 const ProgressHook& progress, std::uint32_t seed);

// The clock seed of a run: whole seconds since 1970-01-01 UTC, modulo 2^32.
std::uint32_t ClockSeed();

// Whole seconds since 1970-01-01 UTC.
using Clock = std::int64_t (*)();

// Makes ClockSeed read `clock` in place of the system clock, so a test can stop time;
// returns the clock it replaces. Not for use while a run may be reading the clock.
Clock SetClock(Clock clock);

// How many of the 32768 draws win a round at `winProbability`: draw r wins exactly when
// r < WinThreshold(winProbability). 0 to 32768.
std::int32_t WinThreshold(double winProbability);

// The chance to win one round, as a fraction, for a house edge in percent.
double WinProbability(double houseEdge);

}  // namespace dravolin::sim
