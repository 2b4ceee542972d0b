#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace dravolin::cli {

// Exit statuses of dravolin-cli; a signal that stops it gives 128 + the signal's number.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a file or standard output could not be written
inline constexpr int kExitUsage = 2;

// Runs dravolin-cli on `args` (without the program name); returns the exit status. Shows no
// progress and leaves signals alone: for tests, and for callers with streams of their own.
int Run(std::vector<std::string> args, std::ostream& out, std::ostream& err);

// Runs dravolin-cli as the process it is: writes to file descriptors 1 and 2, shows progress
// when standard error is a terminal, and stops cleanly on SIGINT and SIGTERM.
int RunProcess(std::vector<std::string> args);

}  // namespace dravolin::cli
