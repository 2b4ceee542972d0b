#pragma once

// Pieces every chart of the project is written with.

#include <string>
#include <string_view>

namespace dravolin::chart {

// SVG coordinates: two decimals are finer than any screen.
std::string Coord(double value);

// `text` with the characters XML gives a meaning escaped.
std::string XmlText(std::string_view text);

// The opening of a chart's document, `width` by `height` on white: `title` as the document's
// title and in large type centred on x = `centre`, with `caption` beneath it when there is one.
std::string SvgOpening(int width, int height, std::string_view title, int centre, std::string_view caption);

// A round step (1, 2 or 5 times a power of ten) for about five grid lines up to `top`.
double GridStep(double top);

// Digits after the point that a label of `step` needs.
int StepDecimals(double step);

// An axis from `low` to `high` widened to round steps: about five of them, or `lines` x five.
struct Axis {
    double low = 0.0;
    double high = 1.0;
    double step = 1.0;

    static Axis Around(double low, double high, double lines = 1.0);
    // Where `v` falls between the drawn ends `from` and `to`.
    double Place(double v, double from, double to) const { return from + (v - low) / (high - low) * (to - from); }
};

}  // namespace dravolin::chart
