#pragma once

// What the JSON and CSV readers share: reading an outcome's numbers from their text, and the
// checks on a whole paytable. Refusals come without the file and place, which the reader adds.

#include "sim/Game.h"
#include "sim/Refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dravolin::game {

// A paytable that cannot be played, and why: the whole message, naming the file.
inline sim::Refusal GameRefusal(std::string message) { return {sim::Input::kGame, std::move(message)}; }

// Returns stay below this many units, so the figures' sums hold them exactly in hundredths.
inline constexpr std::int64_t kMaxReturns = 1'000'000'000'000;

// Probabilities must add up to 1 within this.
inline constexpr double kProbabilitySumTolerance = 1e-9;

// `text` is a number as written, e.g. "2.50" or "1e2"; `shown` is how a refusal quotes it.

// The returns written in `text`, in hundredths, or why they cannot be.
std::variant<std::int64_t, std::string> ReadReturnsCents(std::string_view text, std::string_view shown);

// A video-poker line's pay written in `text`, in hundredths, or why it cannot be: at most
// 100,000 with two decimals.
std::variant<std::int64_t, std::string> ReadPayCents(std::string_view text, std::string_view shown);

// The weight written in `text`, or why it cannot be.
std::variant<std::uint64_t, std::string> ReadWeight(std::string_view text, std::string_view shown);

// The probability written in `text`, the nearest double, or why it cannot be.
std::variant<double, std::string> ReadProbability(std::string_view text, std::string_view shown);

// Sets each outcome's probability from its weight when `weighted`, else checks that the
// probabilities add up to 1; why the paytable cannot be played, or nullopt.
std::optional<std::string> FinishOutcomes(std::vector<sim::Outcome>& outcomes, bool weighted);

// The refusal for one outcome too many.
std::string TooManyOutcomes();

// The name a file gives its game: its name without folder and extension.
std::string NameFromSource(std::string_view source);

}  // namespace dravolin::game
