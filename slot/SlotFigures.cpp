#include "slot/SlotFigures.h"

#include "slot/constants.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace dravolin::slot {
namespace {

struct Rating {
    Volatility volatility;
    std::string_view name;
    double sd;
};

// A rough convention, not a standard: each step doubles the SD of the one before.
constexpr Rating kRatings[] = {
    {Volatility::kLow, "low", 3.0},
    {Volatility::kMedium, "medium", 6.0},
    {Volatility::kHigh, "high", 12.0},
    {Volatility::kVeryHigh, "very-high", 24.0},
};

const Rating* RatingOf(Volatility volatility) {
    for (const Rating& rating : kRatings) {
        if (rating.volatility == volatility) return &rating;
    }
    return nullptr;
}

sim::Refusal Refuse(std::string reason) { return {sim::Input::kGame, std::move(reason)}; }

}  // namespace

std::string_view VolatilityName(Volatility volatility) {
    const Rating* rating = RatingOf(volatility);
    return rating != nullptr ? rating->name : std::string_view("?");
}

std::optional<Volatility> VolatilityNamed(std::string_view name) {
    for (const Rating& rating : kRatings) {
        if (rating.name == name) return rating.volatility;
    }
    return std::nullopt;
}

double VolatilitySd(Volatility volatility) {
    const Rating* rating = RatingOf(volatility);
    return rating != nullptr ? rating->sd : std::nan("");
}

double SdOf(const SlotFigures& figures) {
    if (const auto* volatility = std::get_if<Volatility>(&figures.sd)) return VolatilitySd(*volatility);
    return std::get<double>(figures.sd);
}

std::string PlainDecimal(double value) {
    char text[400];  // the longest fixed form of a double is 300-odd characters
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, result.ptr);
}

std::int64_t MaxWinCents(const SlotFigures& figures) { return std::llround(figures.maxWin * 100.0); }

std::optional<sim::Refusal> CheckSlotFigures(const SlotFigures& figures) {
    if (!(figures.returnPercent >= kMinReturnPercent && figures.returnPercent <= kMaxReturnPercent)) {
        return Refuse("return: must be between " + PlainDecimal(kMinReturnPercent) + " and " +
                      PlainDecimal(kMaxReturnPercent));
    }
    if (const auto* volatility = std::get_if<Volatility>(&figures.sd)) {
        if (RatingOf(*volatility) == nullptr) return Refuse("volatility: must be low, medium, high or very-high");
    } else if (!(std::get<double>(figures.sd) > 0.0 && std::get<double>(figures.sd) < kSdCap)) {
        return Refuse("sd: must be above 0 and below " + PlainDecimal(kSdCap));
    }
    if (!(figures.hitPercent > 0.0 && figures.hitPercent < 100.0)) return Refuse("hit: must be above 0 and below 100");
    const double floor = static_cast<double>(kMaxWinFloorCents) / 100.0;
    const double cap = static_cast<double>(kMaxWinCapCents) / 100.0;
    if (!(figures.maxWin > floor && figures.maxWin <= cap)) {
        return Refuse("max: must be above " + PlainDecimal(floor) + " and at most " + PlainDecimal(cap));
    }
    // The shortest text of the double tells its decimals: 4.73 has two, however it is stored.
    const std::string text = PlainDecimal(figures.maxWin);
    if (const std::size_t point = text.find('.'); point != std::string::npos && text.size() - point - 1 > 2) {
        return Refuse("max: must have at most two decimals");
    }
    return std::nullopt;
}

}  // namespace dravolin::slot
