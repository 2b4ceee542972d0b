#pragma once

#include "exact/ExactResults.h"
#include "plan/BetPlanner.h"
#include "sim/SimRecords.h"

#include <string>
#include <vector>

namespace dravolin::output {

// The shortest text that reads back to `value`, which must be finite; a whole number keeps
// ".0" and negative zero its sign ("100.0", "-0.0").
std::string ShortestText(double value);

// The run's histogram as CSV (RFC 4180, CRLF line ends): the header
// "lower,upper,count,percent" (",exactPercent" with `exact`), then one row per bucket.
// The last bucket has no upper bound; a share that is not a number is left empty.
std::string HistogramCsv(const sim::SimParams& params, const sim::SimResults& results,
                         const exact::ExactResults* exact);

// Plans as CSV, one row each in the order given: rank, the plan (new bet and on balance empty
// for a flat bet), its figures and whether it is on the frontier.
// With plans played on a game other than even, each names its game after its rank.
std::string PlansCsv(const plan::PlanRequest& request, const std::vector<plan::PlanFigures>& plans);

}  // namespace dravolin::output
