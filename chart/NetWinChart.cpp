#include "chart/NetWinChart.h"

#include "chart/SvgWriting.h"
#include "decimal/DecimalText.h"
#include "text/MoneyText.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace dravolin::chart {
namespace {

constexpr const char* kLineColour = "#1b4f9c";
constexpr const char* kPercentileColour = "#ec6a13";
constexpr const char* kAheadColour = "#1a8a3a";

// The axis ends where all but this share of the players have ended: a jackpot's far tail would
// squeeze everyone else into a corner.
constexpr double kTailPercent = 0.5;

struct Percentile {
    const char* label;
    double exact::NetWinPercentiles::*value;
    double share;  // in percent
};

constexpr Percentile kPercentiles[] = {{"P10", &exact::NetWinPercentiles::p10, 10},
                                       {"P25", &exact::NetWinPercentiles::p25, 25},
                                       {"P50", &exact::NetWinPercentiles::p50, 50},
                                       {"P75", &exact::NetWinPercentiles::p75, 75},
                                       {"P90", &exact::NetWinPercentiles::p90, 90}};

std::string Percent(double value) { return decimal::FormatFixedHalfUp(value, 2) + "%"; }

// Left to right across the plot, clamped to it.
double X(const PlotFrame& frame, const Axis& axis, double v) {
    return axis.Place(std::clamp(v, axis.low, axis.high), frame.left, frame.right);
}

double Y(const PlotFrame& frame, double percent) {
    return frame.bottom - std::clamp(percent, 0.0, 100.0) / 100.0 * (frame.bottom - frame.top);
}

// From the least anyone ends with to where all but the tail have, $0 and the percentiles in
// view; about ten lines across: a distribution's middle wants finer steps than five.
Axis NetWinAxis(const exact::ExactResults& exact) {
    const auto& steps = exact.netWinDistribution;
    double low = 0.0, high = 0.0;
    if (!steps.empty()) {
        low = std::min(low, steps.front().first);
        const auto end = std::find_if(steps.begin(), steps.end(), [](const std::pair<double, double>& s) {
            return 100.0 * s.second >= 100.0 - kTailPercent;
        });
        high = std::max(high, end == steps.end() ? steps.back().first : end->first);
    }
    for (const Percentile& q : kPercentiles) {
        const double v = exact.netWinPercentiles.*q.value;
        if (std::isfinite(v)) high = std::max(high, v);
    }
    return Axis::Around(low, high, 2.0);
}

// Grid: every 20 % up, every step across; none drawn over the axes.
std::string Grid(const PlotFrame& frame, const Axis& x) {
    std::vector<Tick> rows, columns;
    for (int percent = 0; percent <= 100; percent += 20)
        rows.push_back({Y(frame, percent), std::to_string(percent) + "%"});
    const int count = static_cast<int>(std::lround((x.high - x.low) / x.step));
    const int decimals = StepDecimals(x.step);
    for (int i = 0; i <= count; ++i) {
        const double v = x.low + i * x.step;
        columns.push_back({X(frame, x, v), field_text::WriteDollars(v, decimals)});
    }
    return "<g class=\"grid\" stroke=\"#d8d8d8\">\n" + RowLines(frame, std::span(rows).subspan(1)) +
           ColumnLines(frame, std::span(columns).subspan(1)) + "</g>\n" + RowLabels(frame, rows) +
           ColumnLabels(frame, columns);
}

// Steps: flat up to each net win a player can end with, then up by its share. Past the axis'
// end the line runs flat to the edge, with the share beyond it told there.
std::string Steps(const PlotFrame& frame, const exact::ExactResults& exact, const Axis& x) {
    const auto& steps = exact.netWinDistribution;
    std::string line = Coord(frame.left) + ',' + Coord(Y(frame, 0.0));
    double below = 0.0;
    for (const auto& [netWin, atMost] : steps) {
        if (netWin > x.high) break;
        const std::string at = Coord(X(frame, x, netWin));
        line += ' ' + at + ',' + Coord(Y(frame, 100.0 * below)) + ' ' + at + ',' + Coord(Y(frame, 100.0 * atMost));
        below = atMost;
    }
    line += ' ' + Coord(frame.right) + ',' + Coord(Y(frame, 100.0 * below));
    std::string svg = "<polyline class=\"cdf\" fill=\"none\" stroke=\"" + std::string(kLineColour) +
                      "\" stroke-width=\"2\" points=\"" + line + "\"/>\n";
    const double beyond = steps.empty() ? 0.0 : 100.0 * (steps.back().second - below);
    if (beyond >= 0.005) {
        svg += "<text class=\"beyond\" x=\"" + Coord(frame.right) + "\" y=\"" + Coord(Y(frame, 100.0 * below) + 16) +
               "\" text-anchor=\"end\" fill=\"" + kLineColour + "\">" + Percent(beyond) + " end above " +
               field_text::WriteDollars(x.high, StepDecimals(x.step)) + "</text>\n";
    }
    return svg;
}

std::string PercentileDots(const PlotFrame& frame, const exact::ExactResults& exact, const Axis& x) {
    std::string svg = "<g class=\"percentiles\" fill=\"" + std::string(kPercentileColour) + "\">\n";
    for (const Percentile& q : kPercentiles) {
        const double v = exact.netWinPercentiles.*q.value;
        if (!std::isfinite(v)) continue;
        svg += "<circle cx=\"" + Coord(X(frame, x, v)) + "\" cy=\"" + Coord(Y(frame, q.share)) + "\" r=\"4\"><title>" +
               q.label + ": " + field_text::WriteDollars(v, 2) + "</title></circle>\n";
    }
    return svg + "</g>\n";
}

// The chance to end ahead, on the break-even line; nothing when it is not a number.
std::string AheadMark(const PlotFrame& frame, const exact::ExactResults& exact, const Axis& x) {
    if (!std::isfinite(exact.profitPercent)) return {};
    const double atMost = 100.0 - exact.profitPercent;
    return "<g class=\"ahead\">\n<circle cx=\"" + Coord(X(frame, x, 0.0)) + "\" cy=\"" + Coord(Y(frame, atMost)) +
           "\" r=\"5\" fill=\"" + kAheadColour + "\"/>\n<text x=\"" + Coord(X(frame, x, 0.0) + 10) + "\" y=\"" +
           Coord(std::max(Y(frame, atMost) + 16, frame.top + 12)) + "\" fill=\"" + kAheadColour + "\">" +
           Percent(exact.profitPercent) + " end ahead</text>\n</g>\n";
}

// Top left, where a distribution's curve seldom is.
std::string Legend() {
    return "<g class=\"legend\">\n"
           "<line x1=\"100\" y1=\"96\" x2=\"114\" y2=\"96\" stroke=\"" +
           std::string(kLineColour) +
           "\" stroke-width=\"2\"/>\n<text x=\"122\" y=\"100\">Exact chance to end at or below x</text>\n"
           "<circle cx=\"107\" cy=\"116\" r=\"4\" fill=\"" +
           kPercentileColour +
           "\"/>\n"
           "<text x=\"122\" y=\"120\">Net-win percentiles P10 to P90</text>\n"
           "<circle cx=\"107\" cy=\"136\" r=\"5\" fill=\"" +
           kAheadColour +
           "\"/>\n"
           "<text x=\"122\" y=\"140\">Chance to end ahead (above $0)</text>\n"
           "</g>\n";
}

// Colours told apart by most eyes, in the order offers take them.
constexpr const char* kOfferColours[] = {"#1b4f9c", "#ec6a13", "#1a8a3a", "#b8251b", "#7b3fa0",
                                         "#8c564b", "#d6489c", "#5f6b73", "#b5a01c", "#17a2b8"};

// Every offer's steps and percentiles in view.
Axis ComparisonAxis(const std::vector<NamedNetWin>& offers) {
    double low = 0.0, high = 0.0;
    for (const NamedNetWin& offer : offers) {
        const Axis one = NetWinAxis(*offer.exact);
        low = std::min(low, one.low);
        high = std::max(high, one.high);
    }
    return Axis::Around(low, high, 2.0);
}

// The comparison's chart keeps the size of a chart file.
constexpr PlotFrame kFrame{80, 930, 80, 440};

std::string OfferSteps(const exact::ExactResults& exact, const Axis& x, const char* colour) {
    std::string line = Coord(kFrame.left) + ',' + Coord(Y(kFrame, 0.0));
    double below = 0.0;
    for (const auto& [netWin, atMost] : exact.netWinDistribution) {
        if (netWin > x.high) break;
        const std::string at = Coord(X(kFrame, x, netWin));
        line += ' ' + at + ',' + Coord(Y(kFrame, 100.0 * below)) + ' ' + at + ',' + Coord(Y(kFrame, 100.0 * atMost));
        below = atMost;
    }
    line += ' ' + Coord(kFrame.right) + ',' + Coord(Y(kFrame, 100.0 * below));
    return "<polyline class=\"cdf\" fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"2\" points=\"" +
           line + "\"/>\n";
}

}  // namespace

std::string NetWinComparisonSvg(const std::vector<NamedNetWin>& offers, const std::string& caption) {
    const Axis x = ComparisonAxis(offers);
    std::string svg = SvgOpening(960, 560, "Chance to end with a net win of at most x", 480, caption);
    svg += Grid(kFrame, x);
    svg += "<line class=\"break-even\" x1=\"" + Coord(X(kFrame, x, 0.0)) + "\" x2=\"" + Coord(X(kFrame, x, 0.0)) +
           "\" y1=\"" + Coord(kFrame.top) + "\" y2=\"" + Coord(kFrame.bottom) +
           "\" stroke=\"#606060\" stroke-dasharray=\"6 4\"/>\n";
    std::string legend = "<g class=\"legend\">\n";
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const char* colour = kOfferColours[i % std::size(kOfferColours)];
        svg += OfferSteps(*offers[i].exact, x, colour);
        const double y = 96 + 20.0 * static_cast<double>(i);
        legend += "<line x1=\"100\" y1=\"" + Coord(y) + "\" x2=\"114\" y2=\"" + Coord(y) + "\" stroke=\"" + colour +
                  "\" stroke-width=\"2\"/>\n<text x=\"122\" y=\"" + Coord(y + 4) + "\">" + XmlText(offers[i].name) +
                  "</text>\n";
    }
    svg += AxisLines(kFrame);
    svg += AxisTitles({505, 490, "Net win ($): what a player takes home, less the deposit"},
                      {24, 260, "Players ending at or below it (%)"});
    return svg + legend + "</g>\n</svg>\n";
}

double AtMostPercent(const exact::ExactResults& exact, double netWin) {
    const auto& steps = exact.netWinDistribution;
    const auto after = std::upper_bound(steps.begin(), steps.end(), netWin,
                                        [](double x, const std::pair<double, double>& s) { return x < s.first; });
    return after == steps.begin() ? 0.0 : 100.0 * std::prev(after)->second;
}

std::string NetWinSvg(const exact::ExactResults& exact, const std::string& caption, ChartSize size) {
    // The plot takes what the size gives beyond the margins for the title, labels and axis titles.
    const PlotFrame frame{80, size.width - 30.0, 80, size.height - 120.0};
    const Axis x = NetWinAxis(exact);
    std::string svg =
        SvgOpening(size.width, size.height, "Chance to end with a net win of at most x", size.width / 2, caption);
    svg += Grid(frame, x);
    svg += "<line class=\"break-even\" x1=\"" + Coord(X(frame, x, 0.0)) + "\" x2=\"" + Coord(X(frame, x, 0.0)) +
           "\" y1=\"" + Coord(frame.top) + "\" y2=\"" + Coord(frame.bottom) +
           "\" stroke=\"#606060\" stroke-dasharray=\"6 4\"/>\n";
    svg += Steps(frame, exact, x);
    svg += PercentileDots(frame, exact, x);
    svg += AheadMark(frame, exact, x);
    svg += AxisLines(frame);
    const int middle = static_cast<int>((frame.left + frame.right) / 2);
    svg += AxisTitles({middle, size.height - 70, "Net win ($): what a player takes home, less the deposit"},
                      {24, static_cast<int>((frame.top + frame.bottom) / 2), "Players ending at or below it (%)"});
    return svg + Legend() + "</svg>\n";
}

}  // namespace dravolin::chart
