#include "ui/CalculatorFields.h"

#include "platform/Wnd.h"
#include "text/FieldText.h"
#include "ui/resource.h"

#include <QAbstractButton>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <type_traits>
#include <variant>

namespace dravolin::ui {
namespace {

using field_text::FieldKind;
using sim::SimParams;

using Member = std::variant<std::uint32_t SimParams::*, std::int32_t SimParams::*, double SimParams::*>;

struct CalculatorField {
    int id;
    const char* name;  // the calculator's label, without its colon
    bool check;
    Member member;
    const char* option;  // as dravolin-cli names it, and an offer file by its key
};

// The calculator's exchange order: with several bad texts, the first here is the one it names.
const CalculatorField kCalculatorFields[] = {
    {IDC_BET, "Bet ($)", false, &SimParams::bet, "--bet"},
    {IDC_HISTOGRAM_GAP, "Histogram Gap", false, &SimParams::histogramGap, "--histogram-gap"},
    {IDC_NEW_BET, "Set New Bet ($)", false, &SimParams::newBet, "--new-bet"},
    {IDC_ON_BALANCE, "On Balance ($)", false, &SimParams::newBetBalance, "--on-balance"},
    {IDC_HOUSE_EDGE, "House Edge (%)", false, &SimParams::houseEdge, "--house-edge"},
    {IDC_BONUS, "Bonus ($)", false, &SimParams::bonus, "--bonus"},
    {IDC_DEPOSIT, "Deposit ($)", false, &SimParams::deposit, "--deposit"},
    {IDC_WR, "WR", false, &SimParams::wagerMultiple, "--wr"},
    {IDC_RANGE_START, "Start of Range ($)", false, &SimParams::rangeStart, "--range-start"},
    {IDC_RANGE_END, "End of Range ($)", false, &SimParams::rangeEnd, "--range-end"},
    {IDC_WR_DEPOSIT, "D", true, &SimParams::wagerOnDeposit, "--wr-deposit"},
    {IDC_WR_BONUS, "B", true, &SimParams::wagerOnBonus, "--wr-bonus"},
    {IDC_STICKY, "Sticky", true, &SimParams::stickyBonus, "--sticky"},
    {IDC_NUM_SIMULATIONS, "Num of Simulations", false, &SimParams::simulationCount, "--simulations"},
};

}  // namespace

std::vector<game::OfferKey> CalculatorOfferKeys() {
    std::vector<game::OfferKey> keys;
    for (const CalculatorField& f : kCalculatorFields) {
        keys.push_back(
            {game::OfferKeyOf(f.option), f.check ? game::OfferValueKind::kFlag : game::OfferValueKind::kText});
    }
    return keys;
}

std::string CalculatorOfferText(const SimParams& params, std::string_view key) {
    for (const CalculatorField& f : kCalculatorFields) {
        if (game::OfferKeyOf(f.option) != key) continue;
        return std::visit(
            [&](auto member) -> std::string {
                const auto value = params.*member;
                using Value = std::remove_cv_t<decltype(value)>;
                if (f.check) return value != 0 ? "true" : "false";
                if constexpr (std::is_same_v<Value, double>) {
                    // In full, so that the file reads back to the very number; the field's own
                    // fifteen digits where that would be longer than a field reads.
                    char text[400];
                    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
                    const std::string full(text, error == std::errc{} ? end : text);
                    return !full.empty() && full.size() <= 31 ? full : field_text::WriteNumber(value);
                } else if constexpr (std::is_same_v<Value, std::int32_t>) {
                    return field_text::WriteSigned(value);
                } else {
                    return field_text::WriteUnsigned(value);
                }
            },
            f.member);
    }
    return {};
}

bool ReadCalculatorOfferText(SimParams& params, std::string_view key, const std::string& text) {
    for (const CalculatorField& f : kCalculatorFields) {
        if (game::OfferKeyOf(f.option) != key) continue;
        return std::visit(
            [&](auto member) {
                auto& value = params.*member;
                using Value = std::remove_reference_t<decltype(value)>;
                if (f.check) {
                    std::string lower = text;
                    std::transform(lower.begin(), lower.end(), lower.begin(),
                                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                    const bool on = lower == "true" || lower == "1" || lower == "yes" || lower == "on";
                    const bool off = lower == "false" || lower == "0" || lower == "no" || lower == "off";
                    if (on || off) value = on ? 1 : 0;
                    return on || off;
                }
                std::optional<Value> read;
                if constexpr (std::is_same_v<Value, double>) {
                    read = field_text::ReadNumber(text);
                } else if constexpr (std::is_same_v<Value, std::int32_t>) {
                    read = field_text::ReadSigned(text);
                } else {
                    read = field_text::ReadUnsigned(text);
                }
                if (read) value = *read;
                return read.has_value();
            },
            f.member);
    }
    return false;
}

QString FieldFailureMessage(FieldKind kind) {
    const std::string_view text = field_text::FailureMessage(kind);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<FieldFailure> ReadCalculatorFields(const platform::CWnd& calculator, SimParams& params,
                                                 std::span<const int> only) {
    for (const CalculatorField& f : kCalculatorFields) {
        if (!only.empty() && std::find(only.begin(), only.end(), f.id) == only.end()) continue;
        const platform::CWnd* control = calculator.GetDlgItem(f.id);
        if (control == nullptr || control->m_hWnd == nullptr) continue;
        if (f.check) {
            const auto* box = qobject_cast<const QAbstractButton*>(control->m_hWnd);
            params.*std::get<std::int32_t SimParams::*>(f.member) = box != nullptr && box->isChecked() ? 1 : 0;
            continue;
        }
        std::string text;
        control->GetWindowText(text);
        const std::optional<FieldKind> failed = std::visit(
            [&](auto member) -> std::optional<FieldKind> {
                auto& value = params.*member;
                using T = std::decay_t<decltype(value)>;
                std::optional<T> got;
                FieldKind kind = FieldKind::Number;
                if constexpr (std::is_same_v<T, double>) {
                    got = field_text::ReadNumber(text);
                } else if constexpr (std::is_same_v<T, std::uint32_t>) {
                    got = field_text::ReadUnsigned(text);
                    kind = FieldKind::Unsigned;
                } else {
                    got = field_text::ReadSigned(text);
                    kind = FieldKind::Signed;
                }
                if (!got) return kind;
                value = *got;
                return std::nullopt;
            },
            f.member);
        if (failed) return FieldFailure{f.id, QString::fromUtf8(f.name), FieldFailureMessage(*failed)};
    }
    return std::nullopt;
}

QString CalculatorFieldName(int id) {
    for (const CalculatorField& f : kCalculatorFields) {
        if (f.id == id) return QString::fromUtf8(f.name);
    }
    return {};
}

}  // namespace dravolin::ui
