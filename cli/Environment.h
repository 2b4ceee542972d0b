#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace dravolin::cli {

// How a command meets the world beyond its two streams.
struct Environment {
    // Show progress on the error stream, rewritten in place: it is a terminal.
    bool terminal = false;
    // Stop cleanly on SIGINT and SIGTERM, leaving no file half-written.
    bool catchSignals = false;
    // Why the output stream failed, in the system's words; empty when unknown.
    std::function<std::string()> outputError;
};

// Flushes `out`; kExitFailure with the system's reason when standard output failed, else kExitOk.
int FinishOutput(std::ostream& out, std::ostream& err, const Environment& environment);

}  // namespace dravolin::cli
