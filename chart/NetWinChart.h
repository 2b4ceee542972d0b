#pragma once

#include "chart/SvgWriting.h"
#include "exact/ExactResults.h"

#include <string>
#include <vector>

namespace dravolin::chart {

// A self-contained SVG chart of the exact net win's distribution: the chance to end with a net
// win of at most x, as steps, with the break-even line, the chance to end ahead and the
// net-win percentiles marked; `caption` under the title when not empty. A larger `size` gives
// the plot the room, the type stays as it is.
std::string NetWinSvg(const exact::ExactResults& exact, const std::string& caption, ChartSize size = {});

// One offer's line in a chart of several.
struct NamedNetWin {
    std::string name;
    const exact::ExactResults* exact;
};

// A self-contained SVG chart of several offers' net-win distributions, a line and a legend entry
// each, in the order given.
std::string NetWinComparisonSvg(const std::vector<NamedNetWin>& offers, const std::string& caption);

// The share of players, in percent, who end with a net win of at most `netWin` dollars, as the
// answer's distribution gives it.
double AtMostPercent(const exact::ExactResults& exact, double netWin);

}  // namespace dravolin::chart
