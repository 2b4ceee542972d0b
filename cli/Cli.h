#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace dravolin::cli {

// Exit statuses of dravolin-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a file or standard output could not be written
inline constexpr int kExitUsage = 2;

// Runs dravolin-cli on `args` (without the program name); returns the exit status.
// Progress is shown only when `err` is std::cerr and that is a terminal.
int run(std::vector<std::string> args, std::ostream& out, std::ostream& err);

}  // namespace dravolin::cli
