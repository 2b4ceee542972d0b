#include "chart/HistogramChart.h"

#include "chart/SvgWriting.h"
#include "decimal/DecimalText.h"
#include "sim/RunRules.h"
#include "text/MoneyText.h"

#include <algorithm>
#include <cmath>

namespace dravolin::chart {
namespace {

// A share as a bar height: what is not a number draws nothing.
double Drawable(double percent) { return std::isfinite(percent) ? std::max(percent, 0.0) : 0.0; }

struct Plot {
    static constexpr double kLeft = 80, kRight = 930, kTop = 70, kBottom = 440;
    double top = 1.0;  // percent at the top of the plot

    static double Slot() { return (kRight - kLeft) / sim::kHistogramBuckets; }
    static double Centre(int k) { return kLeft + (k + 0.5) * Slot(); }
    double Y(double percent) const { return kBottom - percent / top * (kBottom - kTop); }
};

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

std::string HistogramSvg(const sim::SimParams& params, const sim::SimResults& results,
                         const exact::ExactResults* exact, const HistogramChartOptions& options) {
    std::array<double, sim::kHistogramBuckets> shares{};
    std::array<double, sim::kHistogramBuckets> errors{};
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        shares[k] = BucketPercent(params, results, k);
        errors[k] = options.standardErrors ? Drawable(BucketPercentError(params, results, k)) : 0.0;
    }
    double highest = 0.0;
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        highest = std::max(highest, Drawable(shares[k]) + errors[k]);
        if (exact != nullptr) highest = std::max(highest, Drawable(exact->histogramPercent[k]));
    }
    Plot plot;
    const double step = GridStep(highest > 0.0 ? highest : 1.0);
    plot.top = std::ceil((highest > 0.0 ? highest : 1.0) / step - 1e-9) * step;
    const int stepDecimals = StepDecimals(step);

    const std::string title = !options.title.empty() ? options.title
                                                     : "Final balances of " + std::to_string(params.simulationCount) +
                                                           " simulated players";
    std::string svg = SvgOpening(960, 560, title, 480, options.caption);

    // Grid lines and their percent labels.
    svg += "<g class=\"grid\" stroke=\"#d8d8d8\">\n";
    const int lines = static_cast<int>(std::lround(plot.top / step));
    for (int i = 1; i <= lines; ++i) {
        svg += "<line x1=\"" + Coord(Plot::kLeft) + "\" x2=\"" + Coord(Plot::kRight) + "\" y1=\"" +
               Coord(plot.Y(i * step)) + "\" y2=\"" + Coord(plot.Y(i * step)) + "\"/>\n";
    }
    svg += "</g>\n<g class=\"y-labels\" text-anchor=\"end\">\n";
    for (int i = 0; i <= lines; ++i) {
        svg += "<text x=\"" + Coord(Plot::kLeft - 8) + "\" y=\"" + Coord(plot.Y(i * step) + 4) + "\">" +
               decimal::FormatFixedHalfUp(i * step, stepDecimals) + "%</text>\n";
    }
    svg += "</g>\n";

    // One bar per bucket, with its band and share as a tooltip.
    svg += "<g class=\"bars\" fill=\"#ec6a13\">\n";
    for (int k = 0; k < (options.bars ? sim::kHistogramBuckets : 0); ++k) {
        const double height = Plot::kBottom - plot.Y(Drawable(shares[k]));
        std::string band = field_text::WriteDollars(sim::BucketLower(params.histogramGap, k));
        band += k == sim::kLastBucket ? " and above" : " to " + field_text::WriteDollars(sim::BucketUpper(params.histogramGap, k));
        svg += "<rect class=\"bar\" x=\"" + Coord(Plot::kLeft + (k + 0.1) * Plot::Slot()) + "\" y=\"" +
               Coord(Plot::kBottom - height) + "\" width=\"" + Coord(0.8 * Plot::Slot()) +
               "\" height=\"" + Coord(height) + "\"><title>" + band + ": " +
               decimal::FormatFixedHalfUp(shares[k], 3) + "%</title></rect>\n";
    }
    svg += "</g>\n";

    if (options.standardErrors) {
        // A whisker from one standard error below the share to one above, capped both ends.
        svg += "<g class=\"errors\" stroke=\"#5a2a08\" stroke-width=\"1.2\">\n";
        for (int k = 0; k < sim::kHistogramBuckets; ++k) {
            if (errors[k] <= 0.0) continue;
            const double share = Drawable(shares[k]);
            const std::string x = Coord(Plot::Centre(k));
            const std::string low = Coord(plot.Y(std::max(0.0, share - errors[k])));
            const std::string high = Coord(plot.Y(share + errors[k]));
            const std::string left = Coord(Plot::Centre(k) - 4), right = Coord(Plot::Centre(k) + 4);
            svg += "<path class=\"error\" d=\"M" + x + " " + low + "V" + high + "M" + left + " " + high + "H" +
                   right + "M" + left + " " + low + "H" + right + "\"/>\n";
        }
        svg += "</g>\n";
    }

    if (exact != nullptr) {
        std::string points;
        for (int k = 0; k < sim::kHistogramBuckets; ++k) {
            if (k > 0) points += ' ';
            points += Coord(Plot::Centre(k)) + ',' + Coord(plot.Y(Drawable(exact->histogramPercent[k])));
        }
        svg += "<polyline class=\"exact\" fill=\"none\" stroke=\"#1b4f9c\" stroke-width=\"2\" points=\"" +
               points + "\"/>\n";
    }

    // Axes, the dollar labels of the buckets and the axis titles.
    svg += "<g stroke=\"#000000\">\n<line x1=\"" + Coord(Plot::kLeft) + "\" y1=\"" + Coord(Plot::kTop) +
           "\" x2=\"" + Coord(Plot::kLeft) + "\" y2=\"" + Coord(Plot::kBottom) + "\"/>\n<line x1=\"" +
           Coord(Plot::kLeft) + "\" y1=\"" + Coord(Plot::kBottom) + "\" x2=\"" + Coord(Plot::kRight) +
           "\" y2=\"" + Coord(Plot::kBottom) + "\"/>\n</g>\n";
    svg += "<g class=\"x-labels\" text-anchor=\"end\" font-size=\"11\">\n";
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        const std::string x = Coord(Plot::Centre(k) + 4);
        const std::string y = Coord(Plot::kBottom + 12);
        svg += "<text x=\"" + x + "\" y=\"" + y + "\" transform=\"rotate(-60 " + x + " " + y + ")\">" +
               field_text::WriteDollars(sim::BucketLower(params.histogramGap, k)) +
               (k == sim::kLastBucket ? "+" : "") + "</text>\n";
    }
    svg += "</g>\n"
           "<text x=\"505\" y=\"525\" text-anchor=\"middle\" font-size=\"14\">"
           "Final balance ($), from the lower bound of each band</text>\n"
           "<text x=\"24\" y=\"255\" text-anchor=\"middle\" font-size=\"14\" "
           "transform=\"rotate(-90 24 255)\">Share of players (%)</text>\n";

    // Legend, top right.
    svg += "<g class=\"legend\">\n";
    double legendY = 88;
    if (options.bars) {
        svg +=
            "<rect x=\"690\" y=\"80\" width=\"14\" height=\"14\" fill=\"#ec6a13\"/>\n"
            "<text x=\"712\" y=\"92\">Monte Carlo run</text>\n";
        legendY += 22;
    }
    if (exact != nullptr) {
        const std::string y = std::to_string(static_cast<int>(legendY));
        svg += "<line x1=\"690\" y1=\"" + y + "\" x2=\"704\" y2=\"" + y +
               "\" stroke=\"#1b4f9c\" stroke-width=\"2\"/>\n<text x=\"712\" y=\"" +
               std::to_string(static_cast<int>(legendY) + 4) + "\">" +
               (options.gameName.empty() ? "Exact, p = " + std::to_string(exact->winThreshold) + "/32768"
                                         : "Exact, " + XmlText(options.gameName)) +
               "</text>\n";
        legendY += 18;
    }
    if (options.standardErrors) {
        const std::string y = Coord(legendY), top = Coord(legendY - 6), bottom = Coord(legendY + 6);
        svg += "<path d=\"M697 " + top + "V" + bottom + "M693 " + top + "H701M693 " + bottom +
               "H701\" stroke=\"#5a2a08\" stroke-width=\"1.2\"/>\n<text x=\"712\" y=\"" + Coord(legendY + 4) +
               "\">\u00B1 1 standard error</text>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace dravolin::chart
