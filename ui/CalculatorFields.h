#pragma once

#include "game/OfferFile.h"
#include "sim/SimRecords.h"
#include "text/FieldText.h"

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dravolin::platform {
class CWnd;
}

namespace dravolin::ui {

// A calculator field whose text does not read: its control id, its name as the calculator's
// label gives it ("Bonus ($)") and the message the calculator shows for it.
struct FieldFailure {
    int id = 0;
    QString name;
    QString message;
};

// Reads the calculator's input fields and check boxes into `params`, in the order the
// calculator reads them, so that the field it would complain of first is the one named.
// `only`: the control ids to read, all when empty. The fields before a failure are read.
std::optional<FieldFailure> ReadCalculatorFields(const platform::CWnd& calculator, sim::SimParams& params,
                                                 std::span<const int> only = {});

// The message the calculator shows for a text that does not read as `kind`.
QString FieldFailureMessage(field_text::FieldKind kind);

// The calculator's name of the field `id` ("Bet ($)"); empty for a control that is no field.
QString CalculatorFieldName(int id);

// The keys an offer file gives the calculator's fields and boxes, in the calculator's order:
// dravolin-cli's options without their dashes ("histogramGap", "wrDeposit").
std::vector<game::OfferKey> CalculatorOfferKeys();

// The text of the field or box of `key` in `params`, as an offer file holds it (a box: "true" or
// "false"); empty for a key that is none of theirs.
std::string CalculatorOfferText(const sim::SimParams& params, std::string_view key);

// Reads `text` into the field or box of `key` in `params`, as the calculator reads its field;
// false when it does not read, or the key is none of theirs.
bool ReadCalculatorOfferText(sim::SimParams& params, std::string_view key, const std::string& text);

}  // namespace dravolin::ui
