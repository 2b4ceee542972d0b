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
    static constexpr PlotFrame kFrame{80, 930, 70, 440};
    double top = 1.0;   // percent at the top of the plot
    double step = 1.0;  // percent between grid lines

    static double Slot() { return (kFrame.right - kFrame.left) / sim::kHistogramBuckets; }
    static double Centre(int k) { return kFrame.left + (k + 0.5) * Slot(); }
    double Y(double percent) const { return kFrame.bottom - percent / top * (kFrame.bottom - kFrame.top); }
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
Plot PlotOf(const Shares& shares, const exact::ExactResults* exact) {
    double highest = 0.0;
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        highest = std::max(highest, Drawable(shares.share[k]) + shares.error[k]);
        if (exact != nullptr) highest = std::max(highest, Drawable(exact->histogramPercent[k]));
    }
    Plot plot;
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
    return "<g class=\"grid\" stroke=\"#d8d8d8\">\n" + RowLines(Plot::kFrame, std::span(ticks).subspan(1)) + "</g>\n" +
           RowLabels(Plot::kFrame, ticks);
}

// One bar per bucket, with its band and share as a tooltip; an empty group without a run.
std::string Bars(const sim::SimParams& params, const Plot& plot, const Shares& shares, bool drawn) {
    std::string svg = "<g class=\"bars\" fill=\"" + std::string(kBarColour) + "\">\n";
    for (int k = 0; k < (drawn ? sim::kHistogramBuckets : 0); ++k) {
        const double height = Plot::kFrame.bottom - plot.Y(Drawable(shares.share[k]));
        std::string band = field_text::WriteDollars(sim::BucketLower(params.histogramGap, k));
        band += k == sim::kLastBucket ? " and above"
                                      : " to " + field_text::WriteDollars(sim::BucketUpper(params.histogramGap, k));
        svg += "<rect class=\"bar\" x=\"" + Coord(Plot::kFrame.left + (k + 0.1) * Plot::Slot()) + "\" y=\"" +
               Coord(Plot::kFrame.bottom - height) + "\" width=\"" + Coord(0.8 * Plot::Slot()) + "\" height=\"" +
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
        const std::string x = Coord(Plot::Centre(k));
        const std::string low = Coord(plot.Y(std::max(0.0, share - shares.error[k])));
        const std::string high = Coord(plot.Y(share + shares.error[k]));
        const std::string left = Coord(Plot::Centre(k) - 4), right = Coord(Plot::Centre(k) + 4);
        svg += "<path class=\"error\" d=\"M" + x + " " + low + "V" + high + "M" + left + " " + high + "H" + right +
               "M" + left + " " + low + "H" + right + "\"/>\n";
    }
    return svg + "</g>\n";
}

std::string ExactLine(const Plot& plot, const exact::ExactResults& exact) {
    std::string points;
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        if (k > 0) points += ' ';
        points += Coord(Plot::Centre(k)) + ',' + Coord(plot.Y(Drawable(exact.histogramPercent[k])));
    }
    return "<polyline class=\"exact\" fill=\"none\" stroke=\"" + std::string(kExactColour) +
           "\" stroke-width=\"2\" points=\"" + points + "\"/>\n";
}

// The dollars each band starts at, slanted under its bar.
std::string BandLabels(const sim::SimParams& params) {
    std::string svg = "<g class=\"x-labels\" text-anchor=\"end\" font-size=\"11\">\n";
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        const std::string x = Coord(Plot::Centre(k) + 4);
        const std::string y = Coord(Plot::kFrame.bottom + 12);
        svg += "<text x=\"" + x + "\" y=\"" + y + "\" transform=\"rotate(-60 " + x + " " + y + ")\">" +
               field_text::WriteDollars(sim::BucketLower(params.histogramGap, k)) + (k == sim::kLastBucket ? "+" : "") +
               "</text>\n";
    }
    return svg + "</g>\n";
}

// Top right: an entry for each of the bars, the exact line and the whiskers drawn, one under
// the other.
std::string Legend(const exact::ExactResults* exact, const HistogramChartOptions& options) {
    std::string svg = "<g class=\"legend\">\n";
    double legendY = 88;
    if (options.bars) {
        svg += "<rect x=\"690\" y=\"80\" width=\"14\" height=\"14\" fill=\"" + std::string(kBarColour) +
               "\"/>\n<text x=\"712\" y=\"92\">Monte Carlo run</text>\n";
        legendY += 22;
    }
    if (exact != nullptr) {
        const std::string y = std::to_string(static_cast<int>(legendY));
        svg += "<line x1=\"690\" y1=\"" + y + "\" x2=\"704\" y2=\"" + y + "\" stroke=\"" + kExactColour +
               "\" stroke-width=\"2\"/>\n<text x=\"712\" y=\"" + std::to_string(static_cast<int>(legendY) + 4) + "\">" +
               (options.gameName.empty() ? "Exact, p = " + std::to_string(exact->winThreshold) + "/32768"
                                         : "Exact, " + XmlText(options.gameName)) +
               "</text>\n";
        legendY += 18;
    }
    if (options.standardErrors) {
        const std::string top = Coord(legendY - 6), bottom = Coord(legendY + 6);
        svg += "<path d=\"M697 " + top + "V" + bottom + "M693 " + top + "H701M693 " + bottom + "H701\" stroke=\"" +
               kErrorColour + "\" stroke-width=\"1.2\"/>\n<text x=\"712\" y=\"" + Coord(legendY + 4) +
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
    const Plot plot = PlotOf(shares, exact);
    const std::string title =
        !options.title.empty() ? options.title
                               : "Final balances of " + std::to_string(params.simulationCount) + " simulated players";
    std::string svg = SvgOpening(960, 560, title, 480, options.caption);
    svg += PercentGrid(plot);
    svg += Bars(params, plot, shares, options.bars);
    if (options.standardErrors) svg += Whiskers(plot, shares);
    if (exact != nullptr) svg += ExactLine(plot, *exact);
    svg += AxisLines(Plot::kFrame);
    svg += BandLabels(params);
    svg += AxisTitles({505, 525, "Final balance ($), from the lower bound of each band"},
                      {24, 255, "Share of players (%)"});
    svg += Legend(exact, options);
    return svg + "</svg>\n";
}

}  // namespace dravolin::chart
