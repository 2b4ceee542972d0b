#include "decimal/DecimalText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace dravolin::decimal {
namespace {

// Enough for every digit of any double: 309 before the point, 1074 after it.
constexpr int kExactDecimals = 1100;
// Enough significant digits for the exact value of any double (at most 767).
constexpr int kExactSignificant = 800;

std::string NotFinite(double value) {
    if (std::isnan(value)) return "nan";
    return value < 0 ? "-inf" : "inf";
}

// Adds one unit in the last place of a digit string; true when it carried out of the front.
bool Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

}  // namespace

std::string FormatFixedHalfUp(double value, int decimals) {
    if (!std::isfinite(value)) return NotFinite(value);
    decimals = std::clamp(decimals, 0, kExactDecimals - 1);
    std::array<char, 1 + 310 + 1 + kExactDecimals> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                   std::chars_format::fixed, kExactDecimals)
                         .ptr;
    const std::string exact(buffer.data(), end);
    const std::size_t point = exact.find('.');

    // Keep the integer digits and `decimals` fraction digits; the next exact digit decides.
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, decimals);
    if (exact[point + 1 + decimals] >= '5') Increment(digits);

    std::string text = value < 0 ? "-" : "";
    const std::size_t integerDigits = digits.size() - decimals;
    text.append(digits, 0, integerDigits);
    if (decimals > 0) {
        text += '.';
        text.append(digits, integerDigits);
    }
    return text;
}

std::string FormatGeneralHalfUp(double value, int precision) {
    if (!std::isfinite(value)) return NotFinite(value);
    if (value == 0) return "0";
    precision = std::clamp(precision, 1, kExactSignificant);

    std::array<char, 2 + kExactSignificant + 8> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                   std::chars_format::scientific, kExactSignificant)
                         .ptr;
    const std::string exact(buffer.data(), end);  // "d.ddd…e±x"
    const std::size_t e = exact.find('e');
    const std::string all = exact.substr(0, 1) + exact.substr(2, e - 2);
    int exponent = std::atoi(exact.c_str() + e + 1);

    std::string digits = all.substr(0, precision);
    if (all[precision] >= '5' && Increment(digits)) {
        digits.pop_back();
        ++exponent;
    }

    std::string text = value < 0 ? "-" : "";
    if (exponent >= -4 && exponent < precision) {
        if (exponent >= 0) {
            text.append(digits, 0, exponent + 1);
            std::string fraction = digits.substr(exponent + 1);
            while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
            if (!fraction.empty()) text += '.' + fraction;
        } else {
            std::string fraction = std::string(-exponent - 1, '0') + digits;
            while (fraction.back() == '0') fraction.pop_back();
            text += "0." + fraction;
        }
        return text;
    }

    text += digits[0];
    std::string fraction = digits.substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += '.' + fraction;
    const std::string power = std::to_string(std::abs(exponent));
    text += exponent < 0 ? "e-" : "e+";
    text += std::string(power.size() < 3 ? 3 - power.size() : 0, '0') + power;
    return text;
}

}  // namespace dravolin::decimal
