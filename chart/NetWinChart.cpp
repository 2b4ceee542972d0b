#include "chart/NetWinChart.h"

#include "chart/SvgWriting.h"
#include "decimal/DecimalText.h"
#include "text/MoneyText.h"

#include <algorithm>
#include <cmath>

namespace dravolin::chart {
namespace {

constexpr double kLeft = 80, kRight = 930, kTop = 80, kBottom = 440;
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
double X(const Axis& axis, double v) { return axis.Place(std::clamp(v, axis.low, axis.high), kLeft, kRight); }

double Y(double percent) { return kBottom - std::clamp(percent, 0.0, 100.0) / 100.0 * (kBottom - kTop); }

}  // namespace

double AtMostPercent(const exact::ExactResults& exact, double netWin) {
    const auto& steps = exact.netWinDistribution;
    const auto after = std::upper_bound(steps.begin(), steps.end(), netWin,
                                        [](double x, const std::pair<double, double>& s) { return x < s.first; });
    return after == steps.begin() ? 0.0 : 100.0 * std::prev(after)->second;
}

std::string NetWinSvg(const exact::ExactResults& exact, const std::string& caption) {
    const auto& steps = exact.netWinDistribution;
    // From the least anyone ends with to where all but the tail have, $0 and the percentiles in
    // view.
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
    // About ten lines across: a distribution's middle wants finer steps than five.
    const Axis x = Axis::Around(low, high, 2.0);
    const int decimals = StepDecimals(x.step);

    std::string svg = SvgOpening(960, 560, "Chance to end with a net win of at most x", 480, caption);

    // Grid: every 20 % up, every step across.
    svg += "<g class=\"grid\" stroke=\"#d8d8d8\">\n";
    for (int percent = 20; percent <= 100; percent += 20) {
        svg += "<line x1=\"" + Coord(kLeft) + "\" x2=\"" + Coord(kRight) + "\" y1=\"" + Coord(Y(percent)) + "\" y2=\"" +
               Coord(Y(percent)) + "\"/>\n";
    }
    const int count = static_cast<int>(std::lround((x.high - x.low) / x.step));
    for (int i = 1; i <= count; ++i) {
        const std::string at = Coord(X(x, x.low + i * x.step));
        svg += "<line x1=\"" + at + "\" x2=\"" + at + "\" y1=\"" + Coord(kTop) + "\" y2=\"" + Coord(kBottom) + "\"/>\n";
    }
    svg += "</g>\n<g class=\"y-labels\" text-anchor=\"end\">\n";
    for (int percent = 0; percent <= 100; percent += 20) {
        svg += "<text x=\"" + Coord(kLeft - 8) + "\" y=\"" + Coord(Y(percent) + 4) + "\">" + std::to_string(percent) +
               "%</text>\n";
    }
    svg += "</g>\n<g class=\"x-labels\" text-anchor=\"middle\">\n";
    for (int i = 0; i <= count; ++i) {
        const double v = x.low + i * x.step;
        svg +=
            "<text x=\"" + Coord(X(x, v)) + "\" y=\"" + Coord(kBottom + 18) + "\">" + field_text::WriteDollars(v, decimals) + "</text>\n";
    }
    svg += "</g>\n";

    svg += "<line class=\"break-even\" x1=\"" + Coord(X(x, 0.0)) + "\" x2=\"" + Coord(X(x, 0.0)) + "\" y1=\"" +
           Coord(kTop) + "\" y2=\"" + Coord(kBottom) + "\" stroke=\"#606060\" stroke-dasharray=\"6 4\"/>\n";

    // Steps: flat up to each net win a player can end with, then up by its share. Past the
    // axis' end the line runs flat to the edge.
    std::string line = Coord(kLeft) + ',' + Coord(Y(0.0));
    double below = 0.0;
    for (const auto& [netWin, atMost] : steps) {
        if (netWin > x.high) break;
        const std::string at = Coord(X(x, netWin));
        line += ' ' + at + ',' + Coord(Y(100.0 * below)) + ' ' + at + ',' + Coord(Y(100.0 * atMost));
        below = atMost;
    }
    line += ' ' + Coord(kRight) + ',' + Coord(Y(100.0 * below));
    svg += "<polyline class=\"cdf\" fill=\"none\" stroke=\"" + std::string(kLineColour) +
           "\" stroke-width=\"2\" points=\"" + line + "\"/>\n";
    const double beyond = steps.empty() ? 0.0 : 100.0 * (steps.back().second - below);
    if (beyond >= 0.005) {
        svg += "<text class=\"beyond\" x=\"" + Coord(kRight) + "\" y=\"" + Coord(Y(100.0 * below) + 16) +
               "\" text-anchor=\"end\" fill=\"" + kLineColour + "\">" + Percent(beyond) + " end above " +
               field_text::WriteDollars(x.high, decimals) + "</text>\n";
    }

    svg += "<g class=\"percentiles\" fill=\"" + std::string(kPercentileColour) + "\">\n";
    for (const Percentile& q : kPercentiles) {
        const double v = exact.netWinPercentiles.*q.value;
        if (!std::isfinite(v)) continue;
        svg += "<circle cx=\"" + Coord(X(x, v)) + "\" cy=\"" + Coord(Y(q.share)) + "\" r=\"4\"><title>" + q.label +
               ": " + field_text::WriteDollars(v, 2) + "</title></circle>\n";
    }
    svg += "</g>\n";
    if (std::isfinite(exact.profitPercent)) {
        const double atMost = 100.0 - exact.profitPercent;
        svg += "<g class=\"ahead\">\n<circle cx=\"" + Coord(X(x, 0.0)) + "\" cy=\"" + Coord(Y(atMost)) +
               "\" r=\"5\" fill=\"" + kAheadColour + "\"/>\n<text x=\"" + Coord(X(x, 0.0) + 10) + "\" y=\"" +
               Coord(std::max(Y(atMost) + 16, kTop + 12)) + "\" fill=\"" + kAheadColour + "\">" +
               Percent(exact.profitPercent) + " end ahead</text>\n</g>\n";
    }

    svg += "<g stroke=\"#000000\">\n<line x1=\"" + Coord(kLeft) + "\" y1=\"" + Coord(kTop) + "\" x2=\"" + Coord(kLeft) +
           "\" y2=\"" + Coord(kBottom) + "\"/>\n<line x1=\"" + Coord(kLeft) + "\" y1=\"" + Coord(kBottom) + "\" x2=\"" +
           Coord(kRight) + "\" y2=\"" + Coord(kBottom) +
           "\"/>\n</g>\n"
           "<text x=\"505\" y=\"490\" text-anchor=\"middle\" font-size=\"14\">"
           "Net win ($): what a player takes home, less the deposit</text>\n"
           "<text x=\"24\" y=\"260\" text-anchor=\"middle\" font-size=\"14\" "
           "transform=\"rotate(-90 24 260)\">Players ending at or below it (%)</text>\n";

    // Legend, top left, where a distribution's curve seldom is.
    svg +=
        "<g class=\"legend\">\n"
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
        "</g>\n</svg>\n";
    return svg;
}

}  // namespace dravolin::chart
