#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the calculator's fields turn text into values and back. Independent of the
// process locale: "." is the decimal point everywhere.
namespace dravolin::field_text {

enum class FieldKind { Signed, Unsigned, Number };

// The message shown when a field's text does not read as its kind.
std::string_view FailureMessage(FieldKind kind);

// Each reader judges at most the first 31 characters; blanks and tabs around the number
// are allowed. Out-of-range integers clamp to the type's limits. nullopt: the read fails.
std::optional<std::int32_t> ReadSigned(std::string_view text);
std::optional<std::uint32_t> ReadUnsigned(std::string_view text);
// Decimal notation only; a magnitude beyond double's range reads as infinity.
std::optional<double> ReadNumber(std::string_view text);

std::string WriteSigned(std::int32_t value);     // "%d"
std::string WriteUnsigned(std::uint32_t value);  // "%u"
// "%.15g" with halves rounded up and three exponent digits; zero of either sign is "0";
// not-finite values give "nan", "inf", "-inf", which ReadNumber rejects. The largest
// magnitudes, which would round up past double's range, give +-1.79769313486231e+308.
std::string WriteNumber(double value);

}  // namespace dravolin::field_text
