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

}  // namespace dravolin::field_text
