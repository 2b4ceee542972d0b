#pragma once

// Games from files. A JSON file holds a paytable,
//     {"name": "9/6 Jacks or Better", "outcomes": [{"returns": 800, "weight": 493512264}, ...]}
// a video-poker machine's pay schedule,
//     {"name": "My 9/6", "videoPoker": {"wild": "none", "lowestPair": "J",
//                                       "pays": [{"hand": "royal-flush", "pays": 800}, ...]}}
// or a slot's figures,
//     {"name": "My slot", "slot": {"return": 96.5, "sd": 8, "hit": 25, "max": 5000}}
// with "volatility": "high" in place of "sd" if need be; a CSV file holds a paytable: a header,
// `returns,weight` or `returns,probability`, then one outcome a line.
//
// A paytable's outcomes each have a weight or each a probability: weights are whole numbers, each
// outcome's probability then its weight over their total; probabilities must add up to 1 within
// 1e-9. Returns, and a video-poker line's pays, are what one unit staked brings back, stake
// included, with at most two decimal places, read exactly from the text. A pay schedule's lines
// are those of videopoker::PaySchedule, its hands named as videopoker::HandKey names them, with
// "ranks" and "kickers" as videopoker::ParseRanks reads them; a slot's numbers are plain decimals,
// as slot::ParseSlotText reads them.
//
// A refusal is one line naming the file and the CSV line (1-based, the header is line 1), the
// JSON outcome or pay line (1-based), or the slot's figure: "slot.csv: line 4: returns must be
// ...", "vp.json: pay line 3: no hand is named ...", "my.json: sd: with return 96.5 %, ...".

#include "game/GameDescription.h"
#include "sim/Game.h"
#include "sim/Refusal.h"
#include "videopoker/SolveProgress.h"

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

// What the file at `path` describes, or why it cannot be read. A name ending in .json (any case)
// is read as JSON and one ending in .csv as CSV; any other is JSON when its first character past
// blanks is '{', else CSV. Opening never waits: a FIFO that nobody writes to reads as empty.
sim::Checked<GameDescription> ReadGameDescription(const std::string& path, FileKinds kinds = FileKinds::kAny);

// The game in the file at `path`, or why it cannot be read or played: ReadGameDescription, then
// MakeGame, whose solve of a video-poker machine `progress` hears of and may stop.
sim::Checked<sim::Game> ReadGameFile(const std::string& path, FileKinds kinds = FileKinds::kAny,
                                     const videopoker::SolveProgress* progress = nullptr);

// What JSON `text` read from `source` describes, or why it cannot be played. Keys other than
// those above are refused, as are repeated keys and more than one of outcomes, videoPoker and
// slot. A missing or empty name gives the game the source's file name without its extension.
sim::Checked<GameDescription> ParseGameDescriptionJson(std::string_view text, std::string_view source);

// The game in JSON `text` read from `source`: ParseGameDescriptionJson, then MakeGame.
sim::Checked<sim::Game> ParseGameJson(std::string_view text, std::string_view source,
                                      const videopoker::SolveProgress* progress = nullptr);

// The text of the file at `path`, at most kMaxGameFileBytes long, or why it cannot be read;
// a larger file is too large for `what` ("a paytable").
sim::Checked<std::string> ReadSmallFile(const std::string& path, FileKinds kinds, std::string_view what);

// The game in CSV `text` read from `source`, named after the source's file name without its
// extension, or why it cannot be played. Header names take any case; blanks around fields, blank
// lines, CRLF line ends and a UTF-8 byte order mark are taken in stride.
sim::Checked<sim::Game> ParseGameCsv(std::string_view text, std::string_view source);

}  // namespace dravolin::game
