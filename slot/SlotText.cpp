#include "slot/SlotText.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>

namespace dravolin::slot {
namespace {

enum Key { kReturn, kSd, kVolatility, kHit, kMax, kKeyCount };

constexpr std::array<std::string_view, kKeyCount> kKeyNames = {"return", "sd", "volatility", "hit", "max"};

sim::Refusal Refuse(std::string reason) { return {sim::Input::kGame, std::move(reason)}; }

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, then maybe a point and more digits: no sign, no exponent, nothing else.
bool IsPlainDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == 0) return false;
    if (i == text.size()) return true;
    if (text[i] != '.' || ++i == text.size()) return false;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i == text.size();
}

// The nearest double, read the "C" way whatever the locale; past the largest double it is
// infinite and below the smallest 0, for the range checks to refuse.
double PlainValue(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        const std::string_view whole = text.substr(0, text.find('.'));
        return whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return value;
}

}  // namespace

bool IsSlotText(std::string_view text) { return text.starts_with(kSlotPrefix); }

sim::Checked<SlotFigures> ParseSlotText(std::string_view text) {
    if (!IsSlotText(text)) {
        return Refuse("expected a slot such as slot:return=96.5,sd=8,hit=25,max=5000, got " + Quoted(text));
    }
    text.remove_prefix(kSlotPrefix.size());
    SlotFigures figures;
    double sd = 0.0;
    double* const numbers[kKeyCount] = {&figures.returnPercent, &sd, nullptr, &figures.hitPercent, &figures.maxWin};
    std::array<bool, kKeyCount> seen{};
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) return Refuse("expected key=value, got " + Quoted(item));
        const std::string_view name = item.substr(0, equals);
        const std::string_view value = item.substr(equals + 1);
        std::size_t key = 0;
        while (key < kKeyCount && kKeyNames[key] != name) ++key;
        if (key == kKeyCount) {
            return Refuse("unknown key " + Quoted(name) + ", expected return, sd or volatility, hit and max");
        }
        const std::string shown(name);
        if (seen[key]) return Refuse(shown + ": given twice");
        if ((key == kSd || key == kVolatility) && (seen[kSd] || seen[kVolatility])) {
            return Refuse(shown + ": give sd or volatility, not both");
        }
        seen[key] = true;
        if (key == kVolatility) {
            const std::optional<Volatility> volatility = VolatilityNamed(value);
            if (!volatility) return Refuse("volatility: expected low, medium, high or very-high, got " + Quoted(value));
            figures.sd = *volatility;
        } else if (IsPlainDecimal(value)) {
            *numbers[key] = PlainValue(value);
        } else {
            return Refuse(shown + ": expected a plain decimal number such as 96.5, got " + Quoted(value));
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (!seen[kReturn]) return Refuse("return: missing");
    if (!seen[kSd] && !seen[kVolatility]) return Refuse("sd: missing, and no volatility in its place");
    if (!seen[kHit]) return Refuse("hit: missing");
    if (!seen[kMax]) return Refuse("max: missing");
    if (seen[kSd]) figures.sd = sd;
    if (auto refusal = CheckSlotFigures(figures)) return *refusal;
    return figures;
}

std::string SlotText(const SlotFigures& figures) {
    std::string text(kSlotPrefix);
    text += "return=" + PlainDecimal(figures.returnPercent);
    if (const auto* volatility = std::get_if<Volatility>(&figures.sd)) {
        text += ",volatility=" + std::string(VolatilityName(*volatility));
    } else {
        text += ",sd=" + PlainDecimal(std::get<double>(figures.sd));
    }
    text += ",hit=" + PlainDecimal(figures.hitPercent) + ",max=" + PlainDecimal(figures.maxWin);
    return text;
}

}  // namespace dravolin::slot
