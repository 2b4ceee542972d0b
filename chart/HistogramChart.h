#pragma once

#include "chart/SvgWriting.h"
#include "exact/ExactResults.h"
#include "sim/SimRecords.h"

#include <string>

namespace dravolin::chart {

struct HistogramChartOptions {
    // Whiskers of one standard error above and below each bar: the binomial error of a share
    // seen in simulationCount players.
    bool standardErrors = false;
    // Lines under the title, such as the run's inputs and seed; none when empty.
    std::string caption;
    // The title; by default "Final balances of N simulated players".
    std::string title = {};
    // The game the exact line is of; empty for the even game, whose line names its p.
    std::string gameName = {};
    // Without a run to show: no bars, and none in the legend.
    bool bars = true;
    // A larger size gives the plot the room; the type stays as it is.
    ChartSize size = {};
    // Round dollar amounts along the axis in place of every band's start: a narrow chart has no
    // room for 40 labels.
    bool roundLabels = false;
};

// A self-contained SVG bar chart of a run's histogram shares, with the exact shares drawn as
// a line over the bars when `exact` is given. Opens in any browser.
std::string HistogramSvg(const sim::SimParams& params, const sim::SimResults& results, const exact::ExactResults* exact,
                         const HistogramChartOptions& options = {});

// The share of bucket k the chart draws: count x 100 / simulationCount, as the report.
double BucketPercent(const sim::SimParams& params, const sim::SimResults& results, int k);

// Its standard error in percentage points; not-a-number without players.
double BucketPercentError(const sim::SimParams& params, const sim::SimResults& results, int k);

}  // namespace dravolin::chart
