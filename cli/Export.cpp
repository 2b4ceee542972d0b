#include "cli/Export.h"

#include "decimal/DecimalText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace dravolin::cli {
namespace {

using Shares = std::array<double, sim::kHistogramBuckets>;

// The labels of the report: bounds in 32-bit arithmetic, read as signed.
std::int32_t lowerBound(std::uint32_t gap, int k) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(k) * gap + 1u);
}
std::int32_t upperBound(std::uint32_t gap, int k) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(k + 1) * gap);
}

// The shares the report shows: count x 100 / simulationCount.
Shares runShares(const sim::SimParams& params, const sim::SimResults& results) {
    Shares shares;
    const double count = params.simulationCount;
    for (int k = 0; k < sim::kHistogramBuckets; ++k) shares[k] = results.histogram[k] * 100.0 / count;
    return shares;
}

std::string csvNumber(double value) { return std::isfinite(value) ? shortestText(value) : ""; }

// SVG coordinates: two decimals are finer than any screen.
std::string coord(double value) { return decimal::FormatFixedHalfUp(value, 2); }

// A share as a bar height: what is not a number draws nothing.
double drawable(double percent) { return std::isfinite(percent) ? std::max(percent, 0.0) : 0.0; }

// A round step for about five grid lines up to `top` percent.
double gridStep(double top) {
    const double raw = top / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= raw) return factor * magnitude;
    }
    return 10.0 * magnitude;
}

struct Plot {
    static constexpr double kWidth = 960, kHeight = 560;
    static constexpr double kLeft = 80, kRight = 930, kTop = 70, kBottom = 440;
    double top = 1.0;  // percent at the top of the plot

    static double slot() { return (kRight - kLeft) / sim::kHistogramBuckets; }
    static double centre(int k) { return kLeft + (k + 0.5) * slot(); }
    double y(double percent) const { return kBottom - percent / top * (kBottom - kTop); }
};

}  // namespace

std::string shortestText(double value) {
    std::array<char, 32> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    std::string text(buffer.data(), end);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string histogramCsv(const sim::SimParams& params, const sim::SimResults& results,
                         const sim::ExactResults* exact) {
    // No field ever holds a comma, quote or line break, so none needs quoting.
    const Shares shares = runShares(params, results);
    std::string csv = exact != nullptr ? "lower,upper,count,percent,exactPercent\r\n"
                                       : "lower,upper,count,percent\r\n";
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        csv += std::to_string(lowerBound(params.histogramGap, k)) + ',';
        if (k != sim::kLastBucket) csv += std::to_string(upperBound(params.histogramGap, k));
        csv += ',' + std::to_string(results.histogram[k]) + ',' + csvNumber(shares[k]);
        if (exact != nullptr) csv += ',' + csvNumber(exact->histogramPercent[k]);
        csv += "\r\n";
    }
    return csv;
}

std::string histogramSvg(const sim::SimParams& params, const sim::SimResults& results,
                         const sim::ExactResults* exact) {
    const Shares shares = runShares(params, results);
    double highest = 0.0;
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        highest = std::max(highest, drawable(shares[k]));
        if (exact != nullptr) highest = std::max(highest, drawable(exact->histogramPercent[k]));
    }
    Plot plot;
    const double step = gridStep(highest > 0.0 ? highest : 1.0);
    plot.top = std::ceil((highest > 0.0 ? highest : 1.0) / step - 1e-9) * step;
    const int stepDecimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));

    const std::string players = std::to_string(params.simulationCount);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" height=\"560\" "
        "viewBox=\"0 0 960 560\" font-family=\"sans-serif\" font-size=\"12\">\n"
        "<title>Final balances of " + players + " simulated players</title>\n"
        "<rect width=\"960\" height=\"560\" fill=\"#ffffff\"/>\n"
        "<text x=\"480\" y=\"32\" text-anchor=\"middle\" font-size=\"18\">Final balances of " +
        players + " simulated players</text>\n";

    // Grid lines and their percent labels.
    svg += "<g class=\"grid\" stroke=\"#d8d8d8\">\n";
    const int lines = static_cast<int>(std::lround(plot.top / step));
    for (int i = 1; i <= lines; ++i) {
        svg += "<line x1=\"" + coord(Plot::kLeft) + "\" x2=\"" + coord(Plot::kRight) + "\" y1=\"" +
               coord(plot.y(i * step)) + "\" y2=\"" + coord(plot.y(i * step)) + "\"/>\n";
    }
    svg += "</g>\n<g class=\"y-labels\" text-anchor=\"end\">\n";
    for (int i = 0; i <= lines; ++i) {
        svg += "<text x=\"" + coord(Plot::kLeft - 8) + "\" y=\"" + coord(plot.y(i * step) + 4) + "\">" +
               decimal::FormatFixedHalfUp(i * step, stepDecimals) + "%</text>\n";
    }
    svg += "</g>\n";

    // One bar per bucket, with its band and share as a tooltip.
    svg += "<g class=\"bars\" fill=\"#ec6a13\">\n";
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        const double height = Plot::kBottom - plot.y(drawable(shares[k]));
        const std::string band = k == sim::kLastBucket
            ? "$" + std::to_string(lowerBound(params.histogramGap, k)) + " and above"
            : "$" + std::to_string(lowerBound(params.histogramGap, k)) + " to $" +
                  std::to_string(upperBound(params.histogramGap, k));
        svg += "<rect class=\"bar\" x=\"" + coord(Plot::kLeft + (k + 0.1) * Plot::slot()) + "\" y=\"" +
               coord(Plot::kBottom - height) + "\" width=\"" + coord(0.8 * Plot::slot()) +
               "\" height=\"" + coord(height) + "\"><title>" + band + ": " +
               decimal::FormatFixedHalfUp(shares[k], 3) + "%</title></rect>\n";
    }
    svg += "</g>\n";

    if (exact != nullptr) {
        std::string points;
        for (int k = 0; k < sim::kHistogramBuckets; ++k) {
            if (k > 0) points += ' ';
            points += coord(Plot::centre(k)) + ',' + coord(plot.y(drawable(exact->histogramPercent[k])));
        }
        svg += "<polyline class=\"exact\" fill=\"none\" stroke=\"#1b4f9c\" stroke-width=\"2\" points=\"" +
               points + "\"/>\n";
    }

    // Axes, the dollar labels of the buckets and the axis titles.
    svg += "<g stroke=\"#000000\">\n<line x1=\"" + coord(Plot::kLeft) + "\" y1=\"" + coord(Plot::kTop) +
           "\" x2=\"" + coord(Plot::kLeft) + "\" y2=\"" + coord(Plot::kBottom) + "\"/>\n<line x1=\"" +
           coord(Plot::kLeft) + "\" y1=\"" + coord(Plot::kBottom) + "\" x2=\"" + coord(Plot::kRight) +
           "\" y2=\"" + coord(Plot::kBottom) + "\"/>\n</g>\n";
    svg += "<g class=\"x-labels\" text-anchor=\"end\" font-size=\"11\">\n";
    for (int k = 0; k < sim::kHistogramBuckets; ++k) {
        const std::string x = coord(Plot::centre(k) + 4);
        const std::string y = coord(Plot::kBottom + 12);
        svg += "<text x=\"" + x + "\" y=\"" + y + "\" transform=\"rotate(-60 " + x + " " + y + ")\">$" +
               std::to_string(lowerBound(params.histogramGap, k)) +
               (k == sim::kLastBucket ? "+" : "") + "</text>\n";
    }
    svg += "</g>\n"
           "<text x=\"505\" y=\"525\" text-anchor=\"middle\" font-size=\"14\">"
           "Final balance ($), from the lower bound of each band</text>\n"
           "<text x=\"24\" y=\"255\" text-anchor=\"middle\" font-size=\"14\" "
           "transform=\"rotate(-90 24 255)\">Share of players (%)</text>\n";

    // Legend, top right.
    svg += "<g class=\"legend\">\n"
           "<rect x=\"690\" y=\"80\" width=\"14\" height=\"14\" fill=\"#ec6a13\"/>\n"
           "<text x=\"712\" y=\"92\">Monte Carlo run</text>\n";
    if (exact != nullptr) {
        svg += "<line x1=\"690\" y1=\"110\" x2=\"704\" y2=\"110\" stroke=\"#1b4f9c\" stroke-width=\"2\"/>\n"
               "<text x=\"712\" y=\"114\">Exact, p = " +
               std::to_string(exact->winThreshold) + "/32768</text>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace dravolin::cli
