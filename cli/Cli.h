#pragma once

#include "cli/ExitStatus.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace dravolin::cli {

// Runs dravolin-cli on `args` (without the program name); returns the exit status. Shows no
// progress and leaves signals alone: for tests, and for callers with streams of their own.
int Run(std::vector<std::string> args, std::ostream& out, std::ostream& err);

// Runs dravolin-cli as the process it is: writes to file descriptors 1 and 2, shows progress
// when standard error is a terminal, and stops cleanly on SIGINT and SIGTERM.
int RunProcess(std::vector<std::string> args);

}  // namespace dravolin::cli
