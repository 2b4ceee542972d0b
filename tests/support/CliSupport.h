#pragma once

#include "TestSupport.h"
#include "cli/Cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace dravolin::test {

using Args = std::vector<std::string>;

// `args`, then `more`.
Args With(Args args, const Args& more);

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// Runs dravolin-cli in-process.
CliResult RunCli(std::vector<std::string> args);

// Runs dravolin-cli in-process and reads what it printed as JSON; fails the test, and gives
// null, when it does not succeed.
nlohmann::ordered_json RunCliJson(const Args& args);

// A run's results as its JSON gives them; the report, which the JSON holds apart, stays empty.
sim::SimResults ResultsOf(const nlohmann::ordered_json& results);

// The keys of a JSON object in the order they were written.
std::vector<std::string> KeysOf(const nlohmann::ordered_json& object);

// Whether a run ended with `status`, printed nothing and wrote exactly `line` to standard error,
// after the tool's name, as its one line.
::testing::AssertionResult Refused(const CliResult& result, int status, const std::string& line);

// How RunCliProcess starts the built dravolin-cli.
struct ProcessOptions {
    std::string directory;     // where it runs; this process's own when empty
    std::string stdoutPath;    // where its standard output goes; captured when empty
    bool closeStdout = false;  // start it with standard output closed
    // Written to its standard input through a pipe, which is then closed; none when not set.
    std::optional<std::string> stdinText;
    int signal = 0;  // sent this long after it started, when not 0
    int signalAfterMs = 0;
};

// Runs `command`, a shell command line that starts with "dravolin-cli" as the tool prints one, with
// the built dravolin-cli, its output thrown away; the exit status.
int RunPrintedCommand(const std::string& command);

// Runs the built dravolin-cli as a process of its own. `status` is its exit status, or 128 +
// the signal that killed it.
CliResult RunCliProcess(const std::vector<std::string>& args, const ProcessOptions& options = {});

}  // namespace dravolin::test
