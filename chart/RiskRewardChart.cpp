#include "chart/RiskRewardChart.h"

#include "chart/SvgWriting.h"
#include "decimal/DecimalText.h"
#include "text/MoneyText.h"

#include <algorithm>
#include <cmath>

namespace dravolin::chart {
namespace {

constexpr double kLeft = 100, kRight = 930, kTop = 80, kBottom = 470;
constexpr const char* kDotColour = "#7d8fa8";
constexpr const char* kFrontierColour = "#ec6a13";
constexpr const char* kBestColour = "#1a8a3a";
constexpr const char* kOwnColour = "#1b4f9c";

bool Drawable(const RiskRewardPoint& p) { return std::isfinite(p.bustPercent) && std::isfinite(p.averageWin); }

std::string Ring(double x, double y, const char* colour, const std::string& label) {
    return "<circle cx=\"" + Coord(x) + "\" cy=\"" + Coord(y) + "\" r=\"7\" fill=\"none\" stroke=\"" + colour +
           "\" stroke-width=\"2.5\"><title>" + XmlText(label) + "</title></circle>\n";
}

}  // namespace

std::string RiskRewardSvg(const RiskRewardChartData& data) {
    double bustLow = 0.0, bustHigh = 0.0, winLow = 0.0, winHigh = 0.0;
    bool any = false;
    for (const RiskRewardPoint& p : data.points) {
        if (!Drawable(p)) continue;
        bustLow = any ? std::min(bustLow, p.bustPercent) : p.bustPercent;
        bustHigh = any ? std::max(bustHigh, p.bustPercent) : p.bustPercent;
        winLow = any ? std::min(winLow, p.averageWin) : p.averageWin;
        winHigh = any ? std::max(winHigh, p.averageWin) : p.averageWin;
        any = true;
    }
    // Bust rates from 0; the break-even line in view unless the plans lie far from it.
    const Axis x = Axis::Around(0.0, std::min(100.0, std::max(bustHigh, 1.0)));
    const double span = winHigh - winLow;
    const bool nearZero = (winLow <= 0.0 && winHigh >= 0.0) || (winLow > 0.0 && winLow <= span) || (winHigh < 0.0 && -winHigh <= span);
    const Axis y = nearZero ? Axis::Around(std::min(winLow, 0.0), std::max(winHigh, 0.0)) : Axis::Around(winLow, winHigh);
    const auto px = [&](double bust) { return x.Place(bust, kLeft, kRight); };
    const auto py = [&](double win) { return y.Place(win, kBottom, kTop); };

    std::string svg = SvgOpening(960, 600, "Bet plans: average win against bust rate", 515, data.caption);

    // Grid, labels and the break-even line.
    svg += "<g class=\"grid\" stroke=\"#e0e0e0\">\n";
    for (double v = x.low; v <= x.high + 1e-9 * x.step; v += x.step) {
        svg += "<line x1=\"" + Coord(px(v)) + "\" x2=\"" + Coord(px(v)) + "\" y1=\"" + Coord(kTop) + "\" y2=\"" +
               Coord(kBottom) + "\"/>\n";
    }
    for (double v = y.low; v <= y.high + 1e-9 * y.step; v += y.step) {
        svg += "<line x1=\"" + Coord(kLeft) + "\" x2=\"" + Coord(kRight) + "\" y1=\"" + Coord(py(v)) + "\" y2=\"" +
               Coord(py(v)) + "\"/>\n";
    }
    svg += "</g>\n<g class=\"x-labels\" text-anchor=\"middle\">\n";
    for (double v = x.low; v <= x.high + 1e-9 * x.step; v += x.step) {
        svg += "<text x=\"" + Coord(px(v)) + "\" y=\"" + Coord(kBottom + 18) + "\">" +
               decimal::FormatFixedHalfUp(v, StepDecimals(x.step)) + "%</text>\n";
    }
    svg += "</g>\n<g class=\"y-labels\" text-anchor=\"end\">\n";
    for (double v = y.low; v <= y.high + 1e-9 * y.step; v += y.step) {
        svg += "<text x=\"" + Coord(kLeft - 8) + "\" y=\"" + Coord(py(v) + 4) + "\">" +
               field_text::WriteDollars(v, StepDecimals(y.step)) + "</text>\n";
    }
    svg += "</g>\n";
    if (y.low <= 0.0 && y.high >= 0.0) {
        svg += "<line class=\"break-even\" x1=\"" + Coord(kLeft) + "\" x2=\"" + Coord(kRight) + "\" y1=\"" +
               Coord(py(0)) + "\" y2=\"" + Coord(py(0)) + "\" stroke=\"#808080\" stroke-dasharray=\"6 4\"/>\n";
    }

    // Every plan, then the frontier over them.
    svg += "<g class=\"plans\" fill=\"" + std::string(kDotColour) + "\" fill-opacity=\"0.55\">\n";
    for (const RiskRewardPoint& p : data.points) {
        if (!Drawable(p) || p.frontier) continue;
        svg += "<circle cx=\"" + Coord(px(p.bustPercent)) + "\" cy=\"" + Coord(py(p.averageWin)) + "\" r=\"2.5\"><title>" +
               XmlText(p.label) + "</title></circle>\n";
    }
    svg += "</g>\n";
    std::vector<const RiskRewardPoint*> frontier;
    for (const RiskRewardPoint& p : data.points) {
        if (Drawable(p) && p.frontier) frontier.push_back(&p);
    }
    std::sort(frontier.begin(), frontier.end(), [](const RiskRewardPoint* a, const RiskRewardPoint* b) {
        return a->bustPercent < b->bustPercent || (a->bustPercent == b->bustPercent && a->averageWin < b->averageWin);
    });
    if (!frontier.empty()) {
        std::string points;
        for (const RiskRewardPoint* p : frontier) {
            if (!points.empty()) points += ' ';
            points += Coord(px(p->bustPercent)) + ',' + Coord(py(p->averageWin));
        }
        svg += "<polyline class=\"frontier\" fill=\"none\" stroke=\"" + std::string(kFrontierColour) +
               "\" stroke-width=\"2\" points=\"" + points + "\"/>\n<g class=\"frontier-plans\" fill=\"" +
               kFrontierColour + "\">\n";
        for (const RiskRewardPoint* p : frontier) {
            svg += "<circle cx=\"" + Coord(px(p->bustPercent)) + "\" cy=\"" + Coord(py(p->averageWin)) +
                   "\" r=\"3.5\"><title>" + XmlText(p->label) + "</title></circle>\n";
        }
        svg += "</g>\n";
    }
    struct Highlight {
        std::optional<std::size_t> index;
        const char* colour;
        const char* name;
    };
    for (const Highlight& h : {Highlight{data.own, kOwnColour, "Your plan"}, Highlight{data.best, kBestColour, "Best plan"}}) {
        if (!h.index || *h.index >= data.points.size() || !Drawable(data.points[*h.index])) continue;
        const RiskRewardPoint& p = data.points[*h.index];
        svg += Ring(px(p.bustPercent), py(p.averageWin), h.colour, std::string(h.name) + ": " + p.label);
    }

    // Axes and their titles.
    svg += "<g stroke=\"#000000\">\n<line x1=\"" + Coord(kLeft) + "\" y1=\"" + Coord(kTop) + "\" x2=\"" + Coord(kLeft) +
           "\" y2=\"" + Coord(kBottom) + "\"/>\n<line x1=\"" + Coord(kLeft) + "\" y1=\"" + Coord(kBottom) + "\" x2=\"" +
           Coord(kRight) + "\" y2=\"" + Coord(kBottom) + "\"/>\n</g>\n"
           "<text x=\"515\" y=\"505\" text-anchor=\"middle\" font-size=\"14\">"
           "Bust rate: players who keep nothing (%)</text>\n"
           "<text x=\"30\" y=\"275\" text-anchor=\"middle\" font-size=\"14\" "
           "transform=\"rotate(-90 30 275)\">Average win ($)</text>\n";

    // Legend, under the plot.
    svg += "<g class=\"legend\">\n"
           "<circle cx=\"110\" cy=\"560\" r=\"3\" fill=\"" + std::string(kDotColour) + "\"/>\n"
           "<text x=\"120\" y=\"564\">a plan</text>\n"
           "<line x1=\"200\" y1=\"560\" x2=\"224\" y2=\"560\" stroke=\"" + kFrontierColour + "\" stroke-width=\"2\"/>\n"
           "<circle cx=\"212\" cy=\"560\" r=\"3.5\" fill=\"" + kFrontierColour + "\"/>\n"
           "<text x=\"232\" y=\"564\">frontier: no plan wins more on average and busts less</text>\n"
           "<circle cx=\"590\" cy=\"560\" r=\"7\" fill=\"none\" stroke=\"" + kBestColour + "\" stroke-width=\"2.5\"/>\n"
           "<text x=\"603\" y=\"564\">best plan</text>\n";
    if (data.own) {
        svg += "<circle cx=\"700\" cy=\"560\" r=\"7\" fill=\"none\" stroke=\"" + std::string(kOwnColour) +
               "\" stroke-width=\"2.5\"/>\n<text x=\"713\" y=\"564\">your plan</text>\n";
    }
    if (y.low <= 0.0 && y.high >= 0.0) {
        svg += "<text x=\"515\" y=\"590\" text-anchor=\"middle\" fill=\"#606060\">dashed: break even</text>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace dravolin::chart
