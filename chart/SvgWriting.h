#pragma once

// Pieces every chart of the project is written with.

#include <span>
#include <string>
#include <string_view>

namespace dravolin::chart {

// A chart's size in SVG units, which a window sets to its own to fill it.
struct ChartSize {
    int width = 960;
    int height = 560;
};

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

// Where a chart's plot lies, in SVG coordinates; its axes run along the left and bottom edges.
struct PlotFrame {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};

// A place on an axis, in SVG coordinates along it, and its label as written into the SVG.
struct Tick {
    double at = 0.0;
    std::string label;
};

// A grid line across the plot at each tick's height, or up the plot at each tick's x.
std::string RowLines(const PlotFrame& frame, std::span<const Tick> ticks);
std::string ColumnLines(const PlotFrame& frame, std::span<const Tick> ticks);

// The ticks' labels, in a group of their own: left of the plot and flush against it, or under
// it, centred on their ticks.
std::string RowLabels(const PlotFrame& frame, std::span<const Tick> ticks);
std::string ColumnLabels(const PlotFrame& frame, std::span<const Tick> ticks);

// The left and bottom axes, in black.
std::string AxisLines(const PlotFrame& frame);

// An axis title centred on (x, y).
struct AxisTitle {
    int x = 0;
    int y = 0;
    std::string_view text;
};

// The bottom axis' title, then the left one's, turned to read upwards.
std::string AxisTitles(const AxisTitle& across, const AxisTitle& up);

}  // namespace dravolin::chart
