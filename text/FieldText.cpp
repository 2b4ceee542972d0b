#include "text/FieldText.h"

#include "decimal/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace dravolin::field_text {
namespace {

constexpr std::size_t kJudgedLength = 31;
constexpr int kNumberPrecision = 15;
// Rounded half up to 15 digits, the largest doubles become 1.79769313486232e+308, which is
// beyond double's range and reads back as infinity; from here on they are written rounded
// down, so that a written field reads back as the finite value it holds.
constexpr double kLargestWrittenNumber = 1.79769313486231e308;
constexpr std::string_view kLargestWrittenText = "1.79769313486231e+308";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    char Peek() const { return pos < text.size() ? text[pos] : '\0'; }
    bool AtEnd() const { return pos >= text.size(); }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(text[pos])) ++pos;
    }
};

Cursor Judged(std::string_view text) {
    Cursor c{text.substr(0, kJudgedLength)};
    c.SkipBlanks();
    return c;
}

bool OnlyBlanksLeft(Cursor c) {
    c.SkipBlanks();
    return c.AtEnd();
}

// An optional sign and the longest run of digits, clamped to [min, max].
template <typename T>
std::optional<T> ReadInteger(std::string_view text, bool allowMinus) {
    Cursor c = Judged(text);
    const char lead = c.Peek();
    if (!allowMinus && lead == '-') return std::nullopt;

    bool negative = false;
    if (c.Peek() == '+' || c.Peek() == '-') {
        negative = c.Peek() == '-';
        ++c.pos;
    }
    // Accumulate the magnitude with a ceiling, so long digit runs cannot overflow.
    constexpr std::uint64_t kCeiling = std::uint64_t{1} << 33;
    std::uint64_t magnitude = 0;
    while (IsDigit(c.Peek())) {
        magnitude = std::min(magnitude * 10 + static_cast<std::uint64_t>(c.Peek() - '0'), kCeiling);
        ++c.pos;
    }

    constexpr auto kMin = static_cast<std::int64_t>(std::numeric_limits<T>::min());
    constexpr auto kMax = static_cast<std::int64_t>(std::numeric_limits<T>::max());
    const std::int64_t signedValue =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    const T value = static_cast<T>(std::clamp(signedValue, kMin, kMax));

    // Zero only counts when the text really starts with a zero: this rejects empty and
    // blank text, text that is not a number, and a signed zero.
    if (value == 0 && lead != '0') return std::nullopt;
    if (!OnlyBlanksLeft(c)) return std::nullopt;
    return value;
}

}  // namespace

std::string_view FailureMessage(FieldKind kind) {
    switch (kind) {
    case FieldKind::Signed: return "Please enter an integer.";
    case FieldKind::Unsigned: return "Please enter a positive integer.";
    case FieldKind::Number: return "Please enter a number.";
    }
    return {};
}

std::optional<std::int32_t> ReadSigned(std::string_view text) { return ReadInteger<std::int32_t>(text, true); }

std::optional<std::uint32_t> ReadUnsigned(std::string_view text) { return ReadInteger<std::uint32_t>(text, false); }

std::optional<double> ReadNumber(std::string_view text) {
    Cursor c = Judged(text);
    const char lead = c.Peek();

    bool negative = false;
    if (c.Peek() == '+' || c.Peek() == '-') {
        negative = c.Peek() == '-';
        ++c.pos;
    }
    // The longest prefix in decimal notation: digits, at most one point, an exponent.
    const std::size_t mantissaBegin = c.pos;
    std::size_t digits = 0;
    std::size_t firstNonZero = std::string_view::npos;  // index among the mantissa digits
    std::size_t integerDigits = 0;
    bool point = false;
    for (;; ++c.pos) {
        const char ch = c.Peek();
        if (IsDigit(ch)) {
            if (ch != '0' && firstNonZero == std::string_view::npos) firstNonZero = digits;
            ++digits;
            if (!point) ++integerDigits;
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }

    double value = 0.0;
    if (digits > 0) {
        std::size_t end = c.pos;
        long long exponent = 0;
        if (c.Peek() == 'e' || c.Peek() == 'E') {
            Cursor e = c;
            ++e.pos;
            bool negativeExponent = false;
            if (e.Peek() == '+' || e.Peek() == '-') {
                negativeExponent = e.Peek() == '-';
                ++e.pos;
            }
            if (IsDigit(e.Peek())) {
                while (IsDigit(e.Peek())) {
                    exponent = std::min(exponent * 10 + (e.Peek() - '0'), 1'000'000'000LL);
                    ++e.pos;
                }
                if (negativeExponent) exponent = -exponent;
                end = e.pos;
                c = e;
            }
        }
        const char* first = c.text.data() + mantissaBegin;
        const char* last = c.text.data() + end;
        const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
        if (ec == std::errc::result_out_of_range) {
            // Out of range is either far above 1e308 or far below 1e-308: the position of
            // the first significant digit tells which.
            const long long decimalExponent =
                exponent + static_cast<long long>(integerDigits) - static_cast<long long>(firstNonZero);
            value = decimalExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        } else if (ec != std::errc{} || ptr != last) {
            return std::nullopt;
        }
        if (negative) value = -value;
    } else {
        c.pos = mantissaBegin;  // nothing converted
    }

    if (value == 0 && lead != '0') return std::nullopt;
    if (!OnlyBlanksLeft(c)) return std::nullopt;
    return value;
}

std::string WriteSigned(std::int32_t value) { return std::to_string(value); }

std::string WriteUnsigned(std::uint32_t value) { return std::to_string(value); }

std::string WriteNumber(double value) {
    if (std::isfinite(value) && std::fabs(value) >= kLargestWrittenNumber) {
        return (value < 0 ? "-" : "") + std::string(kLargestWrittenText);
    }
    return decimal::FormatGeneralHalfUp(value, kNumberPrecision);
}

}  // namespace dravolin::field_text
