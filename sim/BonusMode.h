#pragma once

// How a bonus is played and cashed. A mode is one row of kBonusModes: the engines, the exact model and
// every front end ask it, so a new mode is a row here and its rules, not a flag in each layer.

#include <cstdint>
#include <string_view>

namespace dravolin::sim {

enum class BonusMode : std::uint8_t {
    kCashable,   // played with the deposit; all that is left can be cashed out
    kSticky,     // never cashed out: it comes off the final balance
    kParachute,  // the deposit is played first and may be withdrawn; the bonus comes when the cash is gone
};

struct BonusModeInfo {
    BonusMode mode;
    const char* key;    // as JSON and the command line name it: "sticky"
    const char* label;  // as the windows show it: "Sticky"
    const char* tip;
    bool sticky;      // the bonus comes off the final balance
    bool cashPhase;   // the deposit is played on its own first, at the cash bet, and may be withdrawn
    bool calculator;  // the calculator's Sticky box can say it
};

inline constexpr BonusModeInfo kBonusModes[] = {
    {BonusMode::kCashable, "cashable", "Cashable",
     "The bonus is played with the deposit, and all that is left can be cashed out.", false, false, true},
    {BonusMode::kSticky, "sticky", "Sticky", "The bonus can never be cashed out: it comes off the final balance.", true,
     false, true},
    {BonusMode::kParachute, "parachute", "Parachute",
     "The deposit is played first and may be withdrawn; the bonus comes when the cash is gone.", false, true, false},
};

constexpr const BonusModeInfo& InfoOf(BonusMode mode) {
    for (const BonusModeInfo& info : kBonusModes) {
        if (info.mode == mode) return info;
    }
    return kBonusModes[0];
}

// The mode named `key`, or nullptr.
constexpr const BonusModeInfo* FindBonusMode(std::string_view key) {
    for (const BonusModeInfo& info : kBonusModes) {
        if (key == info.key) return &info;
    }
    return nullptr;
}

}  // namespace dravolin::sim
