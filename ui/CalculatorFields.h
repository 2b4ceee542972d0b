#pragma once

#include "text/FieldText.h"
#include "sim/SimRecords.h"

#include <QString>

#include <optional>
#include <span>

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

}  // namespace dravolin::ui
