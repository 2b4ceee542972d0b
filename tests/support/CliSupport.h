#pragma once

#include <string>
#include <vector>

namespace dravolin::test {

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// Runs dravolin-cli in-process.
CliResult RunCli(std::vector<std::string> args);

// How RunCliProcess starts the built dravolin-cli.
struct ProcessOptions {
    std::string directory;     // where it runs; this process's own when empty
    std::string stdoutPath;    // where its standard output goes; captured when empty
    bool closeStdout = false;  // start it with standard output closed
    int signal = 0;            // sent this long after it started, when not 0
    int signalAfterMs = 0;
};

// Runs the built dravolin-cli as a process of its own. `status` is its exit status, or 128 +
// the signal that killed it.
CliResult RunCliProcess(const std::vector<std::string>& args, const ProcessOptions& options = {});

}  // namespace dravolin::test
