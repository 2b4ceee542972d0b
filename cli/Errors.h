#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace dravolin::cli {

inline constexpr const char* kProgramName = "dravolin-cli";

// `text` with control characters and bytes that are not UTF-8 shown as escapes (\n, \x1b),
// so that a message stays one line and cannot steer the terminal.
std::string Escaped(std::string_view text);

// "dravolin-cli: <message>" on one line.
void PrintError(std::ostream& err, std::string_view message);

}  // namespace dravolin::cli
