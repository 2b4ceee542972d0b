#include "ui/CalculatorFields.h"

#include "platform/Wnd.h"
#include "text/FieldText.h"
#include "ui/resource.h"

#include <QAbstractButton>

#include <algorithm>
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
};

// The calculator's exchange order: with several bad texts, the first here is the one it names.
const CalculatorField kCalculatorFields[] = {
    {IDC_BET, "Bet ($)", false, &SimParams::bet},
    {IDC_HISTOGRAM_GAP, "Histogram Gap", false, &SimParams::histogramGap},
    {IDC_NEW_BET, "Set New Bet ($)", false, &SimParams::newBet},
    {IDC_ON_BALANCE, "On Balance ($)", false, &SimParams::newBetBalance},
    {IDC_HOUSE_EDGE, "House Edge (%)", false, &SimParams::houseEdge},
    {IDC_BONUS, "Bonus ($)", false, &SimParams::bonus},
    {IDC_DEPOSIT, "Deposit ($)", false, &SimParams::deposit},
    {IDC_WR, "WR", false, &SimParams::wagerMultiple},
    {IDC_RANGE_START, "Start of Range ($)", false, &SimParams::rangeStart},
    {IDC_RANGE_END, "End of Range ($)", false, &SimParams::rangeEnd},
    {IDC_WR_DEPOSIT, "D", true, &SimParams::wagerOnDeposit},
    {IDC_WR_BONUS, "B", true, &SimParams::wagerOnBonus},
    {IDC_STICKY, "Sticky", true, &SimParams::stickyBonus},
    {IDC_NUM_SIMULATIONS, "Num of Simulations", false, &SimParams::simulationCount},
};

}  // namespace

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
