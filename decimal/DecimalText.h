#pragma once

#include <string>

namespace dravolin::decimal {

// Decimal text of doubles as the calculator shows them: rounded on the double's exact
// value with halves away from zero, independent of the process locale.
// Not-finite values come out as "nan", "inf" or "-inf".

// printf's "%.*f": `decimals` digits after the point; negative zero has no sign.
std::string FormatFixedHalfUp(double value, int decimals);

// printf's "%.*g" with an exponent of at least three digits ("1e-005");
// zero of either sign is "0".
std::string FormatGeneralHalfUp(double value, int precision);

}  // namespace dravolin::decimal
