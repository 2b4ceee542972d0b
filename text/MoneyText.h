#pragma once

// Dollars as every text of the program writes them: "$5", "-$5", "$2.50".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dravolin::field_text {

// Whole dollars, the minus before the sign.
std::string WriteDollars(std::int64_t dollars);

// To `decimals` places, halves rounded up; a minus only where a digit shown is not 0.
std::string WriteDollars(double dollars, int decimals);

// Dollars to the cent, as a stake is typed: "0.20", "2", "1.5", blanks around allowed; in cents.
// nullopt for anything else, or more than 2^32 - 1 cents.
std::optional<std::uint32_t> ReadCents(std::string_view text);

// Cents as ReadCents reads them back: "0.20", "2.00".
std::string WriteCents(std::uint32_t cents);

// The message shown when a text does not read as cents.
inline constexpr std::string_view kCentsFailureMessage = "Please enter dollars with at most two decimals, e.g. 0.20.";

}  // namespace dravolin::field_text
