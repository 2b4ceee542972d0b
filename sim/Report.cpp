#include "sim/Report.h"

#include "decimal/DecimalText.h"
#include "sim/RunRules.h"

#include <cmath>

namespace dravolin::sim {
namespace {

// printf's "%4d".
void AppendBound(std::string& line, std::int32_t value) {
    const std::string digits = std::to_string(value);
    if (digits.size() < 4) line.append(4 - digits.size(), ' ');
    line += digits;
}

}  // namespace

std::string FormatProgressLine(std::int32_t index, std::int32_t simulationCount) {
    return "  " + std::to_string(index) + " simulations of " + std::to_string(simulationCount);
}

std::string FormatPercentField(double percent) {
    // A NaN's sign bit says nothing: it is shown unsigned.
    std::string text = std::isnan(percent) ? "nan" : decimal::FormatFixedHalfUp(percent, 3);
    if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
    return text;
}

std::string FormatHistogramReport(std::uint32_t histogramGap, const std::array<double, kHistogramBuckets>& percent) {
    std::string report;
    report.reserve(kHistogramBuckets * 48);
    for (int k = 0; k < kHistogramBuckets; ++k) {
        report += "   ";
        AppendBound(report, BucketLower(histogramGap, k));
        report += "\t-   ";
        AppendBound(report, BucketUpper(histogramGap, k));
        report += k == kLastBucket ? "+" : "\t";
        report += "    . . . .    ";
        report += FormatPercentField(percent[k]);
        report += "% \n";
    }
    return report;
}

void BuildHistogramReport(const SimParams& params, SimResults& results) {
    std::array<double, kHistogramBuckets> percent;
    const double count = params.simulationCount;
    for (int k = 0; k < kHistogramBuckets; ++k) percent[k] = results.histogram[k] * 100.0 / count;
    results.reportText = FormatHistogramReport(params.histogramGap, percent);
}

}  // namespace dravolin::sim
