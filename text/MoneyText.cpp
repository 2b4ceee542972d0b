#include "text/MoneyText.h"

#include "decimal/DecimalText.h"

#include <cmath>

namespace dravolin::field_text {

std::string WriteDollars(std::int64_t dollars) {
    // Built in place: g++ 12 at -O3 takes "$" + text for an overlapping copy (-Wrestrict).
    std::string text = dollars < 0 ? "-$" : "$";
    text += std::to_string(dollars < 0 ? -static_cast<std::uint64_t>(dollars) : static_cast<std::uint64_t>(dollars));
    return text;
}

std::string WriteDollars(double dollars, int decimals) {
    const std::string digits = decimal::FormatFixedHalfUp(std::abs(dollars), decimals);
    const bool negative = dollars < 0.0 && digits.find_first_not_of("0.") != std::string::npos;
    std::string text = negative ? "-$" : "$";
    text += digits;
    return text;
}

std::optional<std::uint32_t> ReadCents(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if ((whole.empty() && part.empty()) || part.size() > 2) return std::nullopt;
    std::uint64_t cents = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        cents = cents * 10 + static_cast<std::uint64_t>(c - '0');
        if (cents > 0xFFFFFFFFu) return std::nullopt;
    }
    cents *= 100;
    std::uint64_t scale = 10;
    for (const char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        cents += static_cast<std::uint64_t>(c - '0') * scale;
        scale /= 10;
    }
    if (cents > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(cents);
}

std::string WriteCents(std::uint32_t cents) {
    const std::uint32_t part = cents % 100;
    return std::to_string(cents / 100) + (part < 10 ? ".0" : ".") + std::to_string(part);
}

}  // namespace dravolin::field_text
