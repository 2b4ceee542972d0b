#pragma once

// The runs: every game and bonus mode, on the fast engine or one draw at a time.

#include "engine/RunRequest.h"
#include "sim/SimRecords.h"

#include <cstdint>
#include <vector>

namespace dravolin::engine {

// The paths this CPU can run, slowest first; runs use the last.
const std::vector<EnginePath>& SupportedEnginePaths();

// "portable", "x86-64", "x86-64-v3" or "x86-64-v4".
const char* EnginePathName(EnginePath path);

// Plays `simulationCount` players and leaves the run's statistics in `results`. Must follow
// PrepareRun of the same inputs.
RunStats RunSimulations(const RunRequest& request, sim::SimResults& results);

// The same run one draw and one round at a time: the measure of the fast engine.
RunStats RunSimulationsReference(const RunRequest& request, sim::SimResults& results);

// The calculator's run of `params`, from `seed`.
RunStats RunSimulations(const sim::SimParams& params, sim::SimResults& results, const ProgressHook& progress,
                        std::uint32_t seed);

// As above, seeded from the clock: whole seconds since 1970, read once.
void RunSimulations(const sim::SimParams& params, sim::SimResults& results, const ProgressHook& progress);

}  // namespace dravolin::engine
