#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dravolin::chart {

// One plan on the chart.
struct RiskRewardPoint {
    double bustPercent = 0.0;
    double averageWin = 0.0;  // dollars
    bool frontier = false;    // drawn on the frontier line
    std::string label;        // its tooltip, such as "bet 5, then 1 on $300"
};

struct RiskRewardChartData {
    std::string caption;  // a line under the title, such as the offer; none when empty
    std::vector<RiskRewardPoint> points;
    std::optional<std::size_t> best;  // index of the best plan, ringed
    std::optional<std::size_t> own;   // index of the player's own plan, ringed
};

// A self-contained SVG scatter chart: every plan's average win against its bust rate, the
// frontier as a line, the best and the player's own plan highlighted, with axis titles and a
// legend. Opens in any browser.
std::string RiskRewardSvg(const RiskRewardChartData& data);

}  // namespace dravolin::chart
