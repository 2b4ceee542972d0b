#pragma once

#include "sim/SimRecords.h"

#include <cstdint>
#include <string>

namespace dravolin::sim {

// "  <index> simulations of <count>", with no line end.
std::string FormatProgressLine(std::int32_t index, std::int32_t simulationCount);

// Replaces `results.reportText` with the 39-line histogram report of the finished run.
void BuildHistogramReport(const SimParams& params, SimResults& results);

// The report's text for 39 shares in percent, bucket labels from `histogramGap`.
std::string FormatHistogramReport(std::uint32_t histogramGap, const std::array<double, kHistogramBuckets>& percent);

// printf's "%5.3f" with halves rounded up on the exact value; "  nan" for not-a-number.
std::string FormatPercentField(double percent);

}  // namespace dravolin::sim
