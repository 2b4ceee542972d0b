#pragma once

#include "sim/ExactModel.h"
#include "sim/SimRecords.h"

#include <string>

namespace dravolin::cli {

// The shortest text that reads back to `value`, which must be finite; a whole number keeps
// ".0" and negative zero its sign ("100.0", "-0.0").
std::string shortestText(double value);

// The run's histogram as CSV (RFC 4180, CRLF line ends): the header
// "lower,upper,count,percent" (",exactPercent" with `exact`), then one row per bucket.
// The last bucket has no upper bound; a share that is not a number is left empty.
std::string histogramCsv(const sim::SimParams& params, const sim::SimResults& results,
                         const sim::ExactResults* exact);

// A self-contained SVG bar chart of the run's histogram shares, with the exact shares drawn
// as a line over the bars when `exact` is given.
std::string histogramSvg(const sim::SimParams& params, const sim::SimResults& results,
                         const sim::ExactResults* exact);

}  // namespace dravolin::cli
