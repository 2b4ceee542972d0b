#include "chart/RiskRewardChart.h"

#include "chart/SvgWriting.h"
#include "decimal/DecimalText.h"
#include "text/MoneyText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dravolin::chart {
namespace {

constexpr PlotFrame kFrame{100, 930, 80, 470};
constexpr const char* kDotColour = "#7d8fa8";
constexpr const char* kFrontierColour = "#ec6a13";
constexpr const char* kBestColour = "#1a8a3a";
constexpr const char* kOwnColour = "#1b4f9c";

bool Drawable(const RiskRewardPoint& p) { return std::isfinite(p.bustPercent) && std::isfinite(p.averageWin); }

std::string Ring(double x, double y, const char* colour, const std::string& label) {
    return "<circle cx=\"" + Coord(x) + "\" cy=\"" + Coord(y) + "\" r=\"7\" fill=\"none\" stroke=\"" + colour +
           "\" stroke-width=\"2.5\"><title>" + XmlText(label) + "</title></circle>\n";
}

// The plot's axes: bust rates across, average wins up.
struct Scatter {
    Axis x;
    Axis y;

    double X(double bust) const { return x.Place(bust, kFrame.left, kFrame.right); }
    double Y(double win) const { return y.Place(win, kFrame.bottom, kFrame.top); }
    bool ShowsBreakEven() const { return y.low <= 0.0 && y.high >= 0.0; }
};

// Bust rates from 0; the break-even line in view unless the plans lie far from it.
Scatter ScatterOf(const std::vector<RiskRewardPoint>& points) {
    double bustHigh = 0.0, winLow = 0.0, winHigh = 0.0;
    bool any = false;
    for (const RiskRewardPoint& p : points) {
        if (!Drawable(p)) continue;
        bustHigh = any ? std::max(bustHigh, p.bustPercent) : p.bustPercent;
        winLow = any ? std::min(winLow, p.averageWin) : p.averageWin;
        winHigh = any ? std::max(winHigh, p.averageWin) : p.averageWin;
        any = true;
    }
    const double span = winHigh - winLow;
    const bool nearZero =
        (winLow <= 0.0 && winHigh >= 0.0) || (winLow > 0.0 && winLow <= span) || (winHigh < 0.0 && -winHigh <= span);
    return {Axis::Around(0.0, std::min(100.0, std::max(bustHigh, 1.0))),
            nearZero ? Axis::Around(std::min(winLow, 0.0), std::max(winHigh, 0.0)) : Axis::Around(winLow, winHigh)};
}

// A tick at every step of `axis`, placed by `place` and labelled by `label`.
template <class Place, class Label>
std::vector<Tick> TicksOf(const Axis& axis, Place place, Label label) {
    std::vector<Tick> ticks;
    for (double v = axis.low; v <= axis.high + 1e-9 * axis.step; v += axis.step) ticks.push_back({place(v), label(v)});
    return ticks;
}

// Grid, labels and the break-even line.
std::string Grid(const Scatter& plot) {
    const std::vector<Tick> columns = TicksOf(
        plot.x, [&](double v) { return plot.X(v); },
        [&](double v) { return decimal::FormatFixedHalfUp(v, StepDecimals(plot.x.step)) + "%"; });
    const std::vector<Tick> rows = TicksOf(
        plot.y, [&](double v) { return plot.Y(v); },
        [&](double v) { return field_text::WriteDollars(v, StepDecimals(plot.y.step)); });
    std::string svg = "<g class=\"grid\" stroke=\"#e0e0e0\">\n" + ColumnLines(kFrame, columns) +
                      RowLines(kFrame, rows) + "</g>\n" + ColumnLabels(kFrame, columns) + RowLabels(kFrame, rows);
    if (plot.ShowsBreakEven()) {
        svg += "<line class=\"break-even\" x1=\"" + Coord(kFrame.left) + "\" x2=\"" + Coord(kFrame.right) + "\" y1=\"" +
               Coord(plot.Y(0)) + "\" y2=\"" + Coord(plot.Y(0)) + "\" stroke=\"#808080\" stroke-dasharray=\"6 4\"/>\n";
    }
    return svg;
}

// Every plan off the frontier, as a small dot.
std::string PlanDots(const Scatter& plot, const std::vector<RiskRewardPoint>& points) {
    std::string svg = "<g class=\"plans\" fill=\"" + std::string(kDotColour) + "\" fill-opacity=\"0.55\">\n";
    for (const RiskRewardPoint& p : points) {
        if (!Drawable(p) || p.frontier) continue;
        svg += "<circle cx=\"" + Coord(plot.X(p.bustPercent)) + "\" cy=\"" + Coord(plot.Y(p.averageWin)) +
               "\" r=\"2.5\"><title>" + XmlText(p.label) + "</title></circle>\n";
    }
    return svg + "</g>\n";
}

// The frontier's plans joined from the lowest bust rate up; nothing without them.
std::string Frontier(const Scatter& plot, const std::vector<RiskRewardPoint>& points) {
    std::vector<const RiskRewardPoint*> frontier;
    for (const RiskRewardPoint& p : points) {
        if (Drawable(p) && p.frontier) frontier.push_back(&p);
    }
    if (frontier.empty()) return {};
    std::sort(frontier.begin(), frontier.end(), [](const RiskRewardPoint* a, const RiskRewardPoint* b) {
        return a->bustPercent < b->bustPercent || (a->bustPercent == b->bustPercent && a->averageWin < b->averageWin);
    });
    std::string line;
    for (const RiskRewardPoint* p : frontier) {
        if (!line.empty()) line += ' ';
        line += Coord(plot.X(p->bustPercent)) + ',' + Coord(plot.Y(p->averageWin));
    }
    std::string svg = "<polyline class=\"frontier\" fill=\"none\" stroke=\"" + std::string(kFrontierColour) +
                      "\" stroke-width=\"2\" points=\"" + line + "\"/>\n<g class=\"frontier-plans\" fill=\"" +
                      kFrontierColour + "\">\n";
    for (const RiskRewardPoint* p : frontier) {
        svg += "<circle cx=\"" + Coord(plot.X(p->bustPercent)) + "\" cy=\"" + Coord(plot.Y(p->averageWin)) +
               "\" r=\"3.5\"><title>" + XmlText(p->label) + "</title></circle>\n";
    }
    return svg + "</g>\n";
}

// Rings round the player's own plan and the best one.
std::string Highlights(const Scatter& plot, const RiskRewardChartData& data) {
    struct Highlight {
        std::optional<std::size_t> index;
        const char* colour;
        const char* name;
    };
    std::string svg;
    for (const Highlight& h :
         {Highlight{data.own, kOwnColour, "Your plan"}, Highlight{data.best, kBestColour, "Best plan"}}) {
        if (!h.index || *h.index >= data.points.size() || !Drawable(data.points[*h.index])) continue;
        const RiskRewardPoint& p = data.points[*h.index];
        svg += Ring(plot.X(p.bustPercent), plot.Y(p.averageWin), h.colour, std::string(h.name) + ": " + p.label);
    }
    return svg;
}

// Under the plot: your plan only when there is one, the dashes only when drawn.
std::string Legend(const Scatter& plot, const RiskRewardChartData& data) {
    std::string svg =
        "<g class=\"legend\">\n"
        "<circle cx=\"110\" cy=\"560\" r=\"3\" fill=\"" +
        std::string(kDotColour) +
        "\"/>\n"
        "<text x=\"120\" y=\"564\">a plan</text>\n"
        "<line x1=\"200\" y1=\"560\" x2=\"224\" y2=\"560\" stroke=\"" +
        kFrontierColour +
        "\" stroke-width=\"2\"/>\n"
        "<circle cx=\"212\" cy=\"560\" r=\"3.5\" fill=\"" +
        kFrontierColour +
        "\"/>\n"
        "<text x=\"232\" y=\"564\">frontier: no plan wins more on average and busts less</text>\n"
        "<circle cx=\"590\" cy=\"560\" r=\"7\" fill=\"none\" stroke=\"" +
        kBestColour +
        "\" stroke-width=\"2.5\"/>\n"
        "<text x=\"603\" y=\"564\">best plan</text>\n";
    if (data.own) {
        svg += "<circle cx=\"700\" cy=\"560\" r=\"7\" fill=\"none\" stroke=\"" + std::string(kOwnColour) +
               "\" stroke-width=\"2.5\"/>\n<text x=\"713\" y=\"564\">your plan</text>\n";
    }
    if (plot.ShowsBreakEven()) {
        svg += "<text x=\"515\" y=\"590\" text-anchor=\"middle\" fill=\"#606060\">dashed: break even</text>\n";
    }
    return svg + "</g>\n";
}

}  // namespace

std::string RiskRewardSvg(const RiskRewardChartData& data) {
    const Scatter plot = ScatterOf(data.points);
    std::string svg = SvgOpening(960, 600, "Bet plans: average win against bust rate", 515, data.caption);
    svg += Grid(plot);
    svg += PlanDots(plot, data.points);
    svg += Frontier(plot, data.points);
    svg += Highlights(plot, data);
    svg += AxisLines(kFrame);
    svg += AxisTitles({515, 505, "Bust rate: players who keep nothing (%)"}, {30, 275, "Average win ($)"});
    return svg + Legend(plot, data) + "</svg>\n";
}

}  // namespace dravolin::chart
