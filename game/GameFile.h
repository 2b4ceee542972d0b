#pragma once

// Paytables from files. A JSON file holds
//     {"name": "9/6 Jacks or Better", "outcomes": [{"returns": 800, "weight": 493512264}, ...]}
// and a CSV file a header, `returns,weight` or `returns,probability`, then one outcome a line.
// Every outcome has a weight or every outcome a probability: weights are whole numbers, each
// outcome's probability then its weight over their total; probabilities must add up to 1 within
// 1e-9. Returns are what one unit staked brings back, stake included, with at most two decimal
// places, read exactly from the text.
//
// A refusal is one line naming the file and the CSV line (1-based, the header is line 1) or the
// JSON outcome (1-based): "slot.csv: line 4: returns must be ...".

#include "sim/Game.h"
#include "sim/Refusal.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace dravolin::game {

// Anything larger is no paytable, and reading it whole would only cost memory.
inline constexpr std::size_t kMaxGameFileBytes = 1 << 20;

// What a game file may be: any file the system can read, pipes and devices such as /dev/stdin
// included; or, for a window that must not wait on a pipe's writer, only a regular file.
enum class FileKinds { kAny, kRegularOnly };

// The game in the file at `path`, or why it cannot be read. A name ending in .json (any case) is
// read as JSON and one ending in .csv as CSV; any other is JSON when its first character past
// blanks is '{', else CSV. Opening never waits: a FIFO that nobody writes to reads as empty.
sim::Checked<sim::Game> ReadGameFile(const std::string& path, FileKinds kinds = FileKinds::kAny);

// The text of the file at `path`, at most kMaxGameFileBytes long, or why it cannot be read;
// a larger file is too large for `what` ("a paytable").
sim::Checked<std::string> ReadSmallFile(const std::string& path, FileKinds kinds, std::string_view what);

// The game in JSON `text` read from `source`, or why it cannot be played. Keys other than name
// and outcomes, or returns, weight and probability in an outcome, are refused, as are repeated
// keys. A missing or empty name gives the game the source's file name without its extension.
sim::Checked<sim::Game> ParseGameJson(std::string_view text, std::string_view source);

// The game in CSV `text` read from `source`, named after the source's file name without its
// extension, or why it cannot be played. Header names take any case; blanks around fields, blank
// lines, CRLF line ends and a UTF-8 byte order mark are taken in stride.
sim::Checked<sim::Game> ParseGameCsv(std::string_view text, std::string_view source);

}  // namespace dravolin::game
