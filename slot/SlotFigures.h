#pragma once

// What a player knows of a slot: its return, how wild it is (an SD or a volatility rating),
// how often it pays and its max win. From the text form (SlotText.h) or from a file's numbers.

#include "sim/Refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace dravolin::slot {

// A rating that stands for an SD per unit staked, by a rough convention of our own (VolatilitySd).
enum class Volatility { kLow, kMedium, kHigh, kVeryHigh };

struct SlotFigures {
    double returnPercent = 0.0;  // what the stakes bring back, in percent: 50 to 100
    // The SD of one spin's return per unit staked, above 0 and below 1000, or a rating that
    // stands for one.
    std::variant<double, Volatility> sd;
    double hitPercent = 0.0;  // the share of spins that pay anything, in percent: above 0, below 100
    double maxWin = 0.0;      // the top prize, a multiple of the stake with at most two decimals

    bool operator==(const SlotFigures&) const = default;
};

// The name of a rating as written: "low", "medium", "high" or "very-high".
std::string_view VolatilityName(Volatility volatility);

// The rating of that name, or nullopt.
std::optional<Volatility> VolatilityNamed(std::string_view name);

// The SD per unit staked a rating stands for: 3, 6, 12 or 24.
double VolatilitySd(Volatility volatility);

// The SD per unit staked of `figures`: their own, or the one their rating stands for.
double SdOf(const SlotFigures& figures);

// Why a figure is out of its own range, naming its key ("return: must be between 50 and
// 100"), or nullopt. Whether a slot has all the figures together is MakeSlot's to say.
std::optional<sim::Refusal> CheckSlotFigures(const SlotFigures& figures);

// `value` as the shortest plain decimal that reads back as the same double: "96.5", "5000".
std::string PlainDecimal(double value);

// The max win in hundredths of the stake. Precondition: CheckSlotFigures passed.
std::int64_t MaxWinCents(const SlotFigures& figures);

}  // namespace dravolin::slot
