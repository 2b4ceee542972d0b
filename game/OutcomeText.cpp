#include "game/OutcomeText.h"

#include "videopoker/constants.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

namespace dravolin::game {
namespace {

// A number as written, exactly: -digits x 10^exponent when negative. digits has no leading or
// trailing zeros, and is empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;

    bool IsZero() const { return digits.empty(); }
    // The power of ten of the leading digit. Precondition: not zero.
    std::int64_t Magnitude() const { return exponent + static_cast<std::int64_t>(digits.size()) - 1; }
};

// An exponent this far out puts any number with a digit beyond every range read here.
constexpr std::int64_t kExponentCap = 1'000'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [+-] digits [. digits] [(e|E) [+-] digits], with a digit on at least one side of the point.
// Read as text, never through a double, so "0.29" has two places and "0.125" three.
std::optional<Decimal> ParseDecimal(std::string_view text) {
    Decimal decimal;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) decimal.negative = text[i++] == '-';
    std::int64_t fractionDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) decimal.digits += text[i];
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++fractionDigits) decimal.digits += text[i];
    }
    if (decimal.digits.empty()) return std::nullopt;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        const std::size_t start = i;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
        }
        if (i == start) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    std::string& digits = decimal.digits;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    const std::size_t last = digits.find_last_not_of('0');
    const std::size_t trailingZeros = last == std::string::npos ? 0 : digits.size() - last - 1;
    digits.resize(digits.size() - trailingZeros);
    decimal.exponent = exponent - fractionDigits + static_cast<std::int64_t>(trailingZeros);
    return decimal;
}

// digits x 10^zeros as an integer. Precondition: it has at most 38 digits.
unsigned __int128 IntegerOf(const Decimal& decimal, std::int64_t zeros) {
    unsigned __int128 value = 0;
    for (const char digit : decimal.digits) value = value * 10 + static_cast<unsigned>(digit - '0');
    for (std::int64_t k = 0; k < zeros; ++k) value *= 10;
    return value;
}

// Digits of an integer digits x 10^zeros, or more than `limit` when it has more than `limit`.
std::int64_t DigitCount(const Decimal& decimal, std::int64_t zeros, std::int64_t limit) {
    return std::min(static_cast<std::int64_t>(decimal.digits.size()), limit + 1) + std::min(zeros, limit + 1);
}

std::string Shortest(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace

namespace {

// A number of hundredths up to `maxUnits` units written in `text`, or why it cannot be, naming
// it as `what`.
std::variant<std::int64_t, std::string> ReadCents(std::string_view text, std::string_view shown, std::string_view what,
                                                  std::int64_t maxUnits) {
    const std::optional<Decimal> decimal = ParseDecimal(text);
    if (!decimal || (decimal->negative && !decimal->IsZero()) || (!decimal->IsZero() && decimal->exponent < -2)) {
        return std::string(what) + " must be a number from 0 up with at most two decimal places, got " +
               std::string(shown);
    }
    if (decimal->IsZero()) return std::int64_t{0};
    const std::int64_t maxCents = maxUnits * 100;
    const auto maxCentsDigits = static_cast<std::int64_t>(std::to_string(maxCents).size());
    const std::int64_t zeros = decimal->exponent + 2;
    if (DigitCount(*decimal, zeros, maxCentsDigits) > maxCentsDigits ||
        IntegerOf(*decimal, zeros) > static_cast<unsigned __int128>(maxCents)) {
        return std::string(what) + " must be at most " + std::to_string(maxUnits) + ", got " + std::string(shown);
    }
    return static_cast<std::int64_t>(IntegerOf(*decimal, zeros));
}

}  // namespace

std::variant<std::int64_t, std::string> ReadReturnsCents(std::string_view text, std::string_view shown) {
    return ReadCents(text, shown, "returns", kMaxReturns);
}

std::variant<std::int64_t, std::string> ReadPayCents(std::string_view text, std::string_view shown) {
    return ReadCents(text, shown, "pays", videopoker::kMaxPayCents / 100);
}

std::variant<std::uint64_t, std::string> ReadWeight(std::string_view text, std::string_view shown) {
    const std::optional<Decimal> decimal = ParseDecimal(text);
    if (!decimal || (decimal->negative && !decimal->IsZero()) || (!decimal->IsZero() && decimal->exponent < 0)) {
        return "weight must be a whole number from 0 up, got " + std::string(shown);
    }
    if (decimal->IsZero()) return std::uint64_t{0};
    constexpr std::uint64_t kMaxWeight = std::numeric_limits<std::uint64_t>::max();
    constexpr std::int64_t kMaxWeightDigits = 20;
    if (DigitCount(*decimal, decimal->exponent, kMaxWeightDigits) > kMaxWeightDigits ||
        IntegerOf(*decimal, decimal->exponent) > kMaxWeight) {
        return "weight must be at most " + std::to_string(kMaxWeight) + ", got " + std::string(shown);
    }
    return static_cast<std::uint64_t>(IntegerOf(*decimal, decimal->exponent));
}

std::variant<double, std::string> ReadProbability(std::string_view text, std::string_view shown) {
    const std::string refusal = "probability must be a finite number from 0 up, got " + std::string(shown);
    const std::optional<Decimal> decimal = ParseDecimal(text);
    if (!decimal || (decimal->negative && !decimal->IsZero())) return refusal;
    if (decimal->IsZero()) return 0.0;
    // from_chars reads the "C" way in every locale, rounded to nearest, but takes no plus sign.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Below the smallest double the nearest is 0; above the largest there is no number.
        if (decimal->Magnitude() < 0) return 0.0;
        return refusal;
    }
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return refusal;
    return value;
}

std::optional<std::string> FinishOutcomes(std::vector<sim::Outcome>& outcomes, bool weighted) {
    if (weighted) {
        sim::WeightTotal total = 0;
        for (const sim::Outcome& outcome : outcomes) total += outcome.weight.value_or(0);
        if (total == 0) return "weights add up to 0: at least one must be above 0";
        for (sim::Outcome& outcome : outcomes) {
            outcome.probability = sim::WeightShare(outcome.weight.value_or(0), total);
        }
        return std::nullopt;
    }
    // Left to right, as the draw adds them.
    double sum = 0.0;
    for (const sim::Outcome& outcome : outcomes) sum += outcome.probability;
    if (!(std::fabs(sum - 1.0) <= kProbabilitySumTolerance)) {
        return "probabilities must add up to 1 within 1e-9, but add up to " + Shortest(sum);
    }
    return std::nullopt;
}

std::string TooManyOutcomes() { return "more than " + std::to_string(sim::kMaxOutcomes) + " outcomes"; }

std::string NameFromSource(std::string_view source) {
    return std::filesystem::path(std::string(source)).stem().string();
}

}  // namespace dravolin::game
