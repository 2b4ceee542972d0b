#pragma once

// Pieces every chart of the project is written with.

#include <string>
#include <string_view>

namespace dravolin::chart {

// SVG coordinates: two decimals are finer than any screen.
std::string Coord(double value);

// `text` with the characters XML gives a meaning escaped.
std::string XmlText(std::string_view text);

// A round step (1, 2 or 5 times a power of ten) for about five grid lines up to `top`.
double GridStep(double top);

// Digits after the point that a label of `step` needs.
int StepDecimals(double step);

}  // namespace dravolin::chart
