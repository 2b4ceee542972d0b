#pragma once

#include "sim/SimRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dravolin::test {

// The calculator's defaults with a run of `simulationCount` players.
sim::SimParams DefaultParams(std::int32_t simulationCount = sim::kDefaultSimulationCount);

// A run whose final balance is `balance` for every player: no wagering, no rounds.
sim::SimParams FixedBalanceParams(std::uint32_t balance, std::int32_t simulationCount = 1);

// House edges that make every draw win or every draw lose.
inline constexpr double kAlwaysWin = -200.0;
inline constexpr double kAlwaysLose = 200.0;

// PrepareRun and RunSimulations from `seed`, with no progress hook.
sim::SimResults PlayRun(const sim::SimParams& params, std::uint32_t seed = 1);

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// Runs dravolin-cli in-process.
CliResult RunCli(std::vector<std::string> args);

// How RunCliProcess starts the built dravolin-cli.
struct ProcessOptions {
    std::string directory;    // where it runs; this process's own when empty
    std::string stdoutPath;   // where its standard output goes; captured when empty
    bool closeStdout = false; // start it with standard output closed
    int signal = 0;           // sent this long after it started, when not 0
    int signalAfterMs = 0;
};

// Runs the built dravolin-cli as a process of its own. `status` is its exit status, or 128 +
// the signal that killed it.
CliResult RunCliProcess(const std::vector<std::string>& args, const ProcessOptions& options = {});

}  // namespace dravolin::test
