#include "chart/HistogramChart.h"

#include "chart/SvgWriting.h"
#include "decimal/DecimalText.h"
#include "sim/RunRules.h"
#include "text/MoneyText.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace dravolin::chart {
namespace {

constexpr const char* kBarColour = "#ec6a13";
constexpr const char* kExactColour = "#1b4f9c";
constexpr const char* kErrorColour = "#5a2a08";

// A share as a bar height: what is not a number draws nothing.
double Drawable(double percent) { return std::isfinite(percent) ? std::max(percent, 0.0) : 0.0; }

struct Plot {
    PlotFrame frame{80, 930, 70, 440};
    double top = 1.0;   // percent at the top of the plot
    double step = 1.0;  // percent between grid lines

    double Slot() const { return (frame.right - frame.left) / sim::kHistogramBuckets; }
    double Centre(int k) const { return frame.left + (k + 0.5) * Slot(); }
    double Y(double percent) const { return frame.bottom - percent / top * (frame.bottom - frame.top); }
};

// Each bucket's share of the players in percent, and its standard error when the chart draws
// one (0 otherwise).
struct Shares {
    std::array<double, sim::kHistogramBuckets> share{};
    std::array<double, sim::kHistogramBuckets> error{};
};

Shares SharesOf(const sim::SimParams& params, const sim::SimResults& results, const HistogramChartOptions& options) {
    Shares shares;
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        shares.share[k] = BucketPercent(params, results, k);
        shares.error[k] = options.standardErrors ? Drawable(BucketPercentError(params, results, k)) : 0.0;
    }
    return shares;
}

// Round steps up to the highest bar, whisker or point of the exact line.
Plot PlotOf(const Shares& shares, const exact::ExactResults* exact, ChartSize size) {
    double highest = 0.0;
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        highest = std::max(highest, Drawable(shares.share[k]) + shares.error[k]);
        if (exact != nullptr) highest = std::max(highest, Drawable(exact->histogramPercent[k]));
    }
    Plot plot;
    plot.frame = {80, size.width - 30.0, 70, size.height - 120.0};
    plot.step = GridStep(highest > 0.0 ? highest : 1.0);
    plot.top = std::ceil((highest > 0.0 ? highest : 1.0) / plot.step - 1e-9) * plot.step;
    return plot;
}

// Grid lines and their percent labels; none drawn over the axis.
std::string PercentGrid(const Plot& plot) {
    const int lines = static_cast<int>(std::lround(plot.top / plot.step));
    const int decimals = StepDecimals(plot.step);
    std::vector<Tick> ticks;
    for (int i = 0; i <= lines; ++i) {
        ticks.push_back({plot.Y(i * plot.step), decimal::FormatFixedHalfUp(i * plot.step, decimals) + "%"});
    }
    return "<g class=\"grid\" stroke=\"#d8d8d8\">\n" + RowLines(plot.frame, std::span(ticks).subspan(1)) + "</g>\n" +
           RowLabels(plot.frame, ticks);
}

// One bar per bucket, with its band and share as a tooltip; an empty group without a run.
std::string Bars(const sim::SimParams& params, const Plot& plot, const Shares& shares, bool drawn) {
    std::string svg = "<g class=\"bars\" fill=\"" + std::string(kBarColour) + "\">\n";
    for (int k = 0; k < (drawn ? sim::kHistogramBuckets : 0); ++k) {
        const double height = plot.frame.bottom - plot.Y(Drawable(shares.share[k]));
        std::string band = field_text::WriteDollars(sim::BucketLower(params.histogramGap, k));
        band += k == sim::kLastBucket ? " and above"
                                      : " to " + field_text::WriteDollars(sim::BucketUpper(params.histogramGap, k));
        svg += "<rect class=\"bar\" x=\"" + Coord(plot.frame.left + (k + 0.1) * plot.Slot()) + "\" y=\"" +
               Coord(plot.frame.bottom - height) + "\" width=\"" + Coord(0.8 * plot.Slot()) + "\" height=\"" +
               Coord(height) + "\"><title>" + band + ": " + decimal::FormatFixedHalfUp(shares.share[k], 3) +
               "%</title></rect>\n";
    }
    return svg + "</g>\n";
}

// A whisker from one standard error below the share to one above, capped both ends.
std::string Whiskers(const Plot& plot, const Shares& shares) {
    std::string svg = "<g class=\"errors\" stroke=\"" + std::string(kErrorColour) + "\" stroke-width=\"1.2\">\n";
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        if (shares.error[k] <= 0.0) continue;
        const double share = Drawable(shares.share[k]);
        const std::string x = Coord(plot.Centre(k));
        const std::string low = Coord(plot.Y(std::max(0.0, share - shares.error[k])));
        const std::string high = Coord(plot.Y(share + shares.error[k]));
        const std::string left = Coord(plot.Centre(k) - 4), right = Coord(plot.Centre(k) + 4);
        svg += "<path class=\"error\" d=\"M" + x + " " + low + "V" + high + "M" + left + " " + high + "H" + right +
               "M" + left + " " + low + "H" + right + "\"/>\n";
    }
    return svg + "</g>\n";
}

std::string ExactLine(const Plot& plot, const exact::ExactResults& exact) {
    std::string points;
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        if (k > 0) points += ' ';
        points += Coord(plot.Centre(k)) + ',' + Coord(plot.Y(Drawable(exact.histogramPercent[k])));
    }
    return "<polyline class=\"exact\" fill=\"none\" stroke=\"" + std::string(kExactColour) +
           "\" stroke-width=\"2\" points=\"" + points + "\"/>\n";
}

// The dollars each band starts at, slanted under its bar.
std::string BandLabels(const Plot& plot, const sim::SimParams& params) {
    std::string svg = "<g class=\"x-labels\" text-anchor=\"end\" font-size=\"11\">\n";
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        const std::string x = Coord(plot.Centre(k) + 4);
        const std::string y = Coord(plot.frame.bottom + 12);
        svg += "<text x=\"" + x + "\" y=\"" + y + "\" transform=\"rotate(-60 " + x + " " + y + ")\">" +
               field_text::WriteDollars(sim::BucketLower(params.histogramGap, k)) + (k == sim::kLastBucket ? "+" : "") +
               "</text>\n";
    }
    return svg + "</g>\n";
}

// Round dollar amounts along the axis, as the net-win chart has them, at the edges between bands:
// a band's end is the next one's start.
std::string RoundLabels(const Plot& plot, const sim::SimParams& params) {
    const double gap = params.histogramGap;
    const double end = gap * sim::kLastBucket;
    const double step = GridStep(end / 2.0);
    const int decimals = StepDecimals(step);
    std::vector<Tick> ticks;
    for (int i = 0; i * step <= end + 1e-9; ++i) {
        ticks.push_back({plot.frame.left + i * step / gap * plot.Slot(), field_text::WriteDollars(i * step, decimals)});
    }
    return "<g class=\"grid\" stroke=\"#d8d8d8\">\n" + ColumnLines(plot.frame, std::span(ticks).subspan(1)) + "</g>\n" +
           ColumnLabels(plot.frame, ticks);
}

// Top right: an entry for each of the bars, the exact line and the whiskers drawn, one under
// the other.
std::string Legend(const Plot& plot, const exact::ExactResults* exact, const HistogramChartOptions& options) {
    // The legend sits 240 units in from the plot's right edge.
    const auto at = [&plot](int in) { return std::to_string(static_cast<int>(plot.frame.right) - in); };
    const std::string left = at(240), mark = at(226), text = at(218), whisker = at(233), whiskerLeft = at(237),
                      whiskerRight = at(229);
    std::string svg = "<g class=\"legend\">\n";
    double legendY = 88;
    if (options.bars) {
        svg += "<rect x=\"" + left + "\" y=\"80\" width=\"14\" height=\"14\" fill=\"" + std::string(kBarColour) +
               "\"/>\n<text x=\"" + text + "\" y=\"92\">Monte Carlo run</text>\n";
        legendY += 22;
    }
    if (exact != nullptr) {
        const std::string y = std::to_string(static_cast<int>(legendY));
        svg += "<line x1=\"" + left + "\" y1=\"" + y + "\" x2=\"" + mark + "\" y2=\"" + y + "\" stroke=\"" +
               kExactColour + "\" stroke-width=\"2\"/>\n<text x=\"" + text + "\" y=\"" +
               std::to_string(static_cast<int>(legendY) + 4) + "\">" +
               (options.gameName.empty() ? "Exact, p = " + std::to_string(exact->winThreshold) + "/32768"
                                         : "Exact, " + XmlText(options.gameName)) +
               "</text>\n";
        legendY += 18;
    }
    if (options.standardErrors) {
        const std::string top = Coord(legendY - 6), bottom = Coord(legendY + 6);
        svg += "<path d=\"M" + whisker + " " + top + "V" + bottom + "M" + whiskerLeft + " " + top + "H" + whiskerRight +
               "M" + whiskerLeft + " " + bottom + "H" + whiskerRight + "\" stroke=\"" + kErrorColour +
               "\" stroke-width=\"1.2\"/>\n<text x=\"" + text + "\" y=\"" + Coord(legendY + 4) +
               "\">\u00B1 1 standard error</text>\n";
    }
    return svg + "</g>\n";
}

}  // namespace

double BucketPercent(const sim::SimParams& params, const sim::SimResults& results, int k) {
    return results.histogram[k] * 100.0 / static_cast<double>(params.simulationCount);
}

double BucketPercentError(const sim::SimParams& params, const sim::SimResults& results, int k) {
    if (params.simulationCount <= 0) return std::nan("");
    const double n = params.simulationCount;
    const double share = results.histogram[k] / n;
    return 100.0 * std::sqrt(std::max(0.0, share * (1.0 - share)) / n);
}

std::string HistogramSvg(const sim::SimParams& params, const sim::SimResults& results, const exact::ExactResults* exact,
                         const HistogramChartOptions& options) {
    const Shares shares = SharesOf(params, results, options);
    const Plot plot = PlotOf(shares, exact, options.size);
    const std::string title =
        !options.title.empty() ? options.title
                               : "Final balances of " + std::to_string(params.simulationCount) + " simulated players";
    std::string svg =
        SvgOpening(options.size.width, options.size.height, title, options.size.width / 2, options.caption);
    svg += PercentGrid(plot);
    svg += Bars(params, plot, shares, options.bars);
    if (options.standardErrors) svg += Whiskers(plot, shares);
    if (exact != nullptr) svg += ExactLine(plot, *exact);
    svg += AxisLines(plot.frame);
    svg += options.roundLabels ? RoundLabels(plot, params) : BandLabels(plot, params);
    const int middle = static_cast<int>((plot.frame.left + plot.frame.right) / 2);
    svg +=
        AxisTitles({middle, options.size.height - 35,
                    options.roundLabels ? "Final balance ($)" : "Final balance ($), from the lower bound of each band"},
                   {24, static_cast<int>((plot.frame.top + plot.frame.bottom) / 2), "Share of players (%)"});
    svg += Legend(plot, exact, options);
    return svg + "</svg>\n";
}

}  // namespace dravolin::chart
