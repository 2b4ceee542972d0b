#include "chart/SvgWriting.h"

#include "decimal/DecimalText.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace dravolin::chart {

std::string Coord(double value) { return decimal::FormatFixedHalfUp(value, 2); }

std::string XmlText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const field_text::Utf8Char c = field_text::ReadUtf8(text.substr(i));
        // What XML 1.0 has no place for, a control character or bytes that are not UTF-8, would
        // leave the document unreadable: it is shown as U+FFFD.
        const bool allowed = c.length > 0 &&
                             (c.point >= 0x20 || c.point == '\t' || c.point == '\n' || c.point == '\r') &&
                             c.point != 0xFFFE && c.point != 0xFFFF;
        if (!allowed) {
            out += "\xEF\xBF\xBD";
            i += c.length > 0 ? c.length : 1;
            continue;
        }
        switch (c.point) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.append(text.substr(i, c.length)); break;
        }
        i += c.length;
    }
    return out;
}

std::string SvgOpening(int width, int height, std::string_view title, int centre, std::string_view caption) {
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    const std::string x = std::to_string(centre);
    const std::string shown = XmlText(title);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
        "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        "<title>" +
        shown +
        "</title>\n"
        "<rect width=\"" +
        w + "\" height=\"" + h +
        "\" fill=\"#ffffff\"/>\n"
        "<text x=\"" +
        x + "\" y=\"32\" text-anchor=\"middle\" font-size=\"18\">" + shown + "</text>\n";
    if (!caption.empty()) {
        svg += "<text class=\"caption\" x=\"" + x + "\" y=\"54\" text-anchor=\"middle\" fill=\"#404040\">" +
               XmlText(caption) + "</text>\n";
    }
    return svg;
}

double GridStep(double top) {
    const double raw = top / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= raw) return factor * magnitude;
    }
    return 10.0 * magnitude;
}

int StepDecimals(double step) { return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))); }

Axis Axis::Around(double low, double high, double lines) {
    if (!(high > low)) {
        low -= 1.0;
        high += 1.0;
    }
    Axis a;
    a.step = GridStep((high - low) / lines);
    a.low = std::floor(low / a.step + 1e-9) * a.step;
    a.high = std::ceil(high / a.step - 1e-9) * a.step;
    if (a.high <= a.low) a.high = a.low + a.step;
    return a;
}

std::string RowLines(const PlotFrame& frame, std::span<const Tick> ticks) {
    std::string lines;
    for (const Tick& tick : ticks) {
        lines += "<line x1=\"" + Coord(frame.left) + "\" x2=\"" + Coord(frame.right) + "\" y1=\"" + Coord(tick.at) +
                 "\" y2=\"" + Coord(tick.at) + "\"/>\n";
    }
    return lines;
}

std::string ColumnLines(const PlotFrame& frame, std::span<const Tick> ticks) {
    std::string lines;
    for (const Tick& tick : ticks) {
        lines += "<line x1=\"" + Coord(tick.at) + "\" x2=\"" + Coord(tick.at) + "\" y1=\"" + Coord(frame.top) +
                 "\" y2=\"" + Coord(frame.bottom) + "\"/>\n";
    }
    return lines;
}

std::string RowLabels(const PlotFrame& frame, std::span<const Tick> ticks) {
    std::string labels = "<g class=\"y-labels\" text-anchor=\"end\">\n";
    for (const Tick& tick : ticks) {
        labels +=
            "<text x=\"" + Coord(frame.left - 8) + "\" y=\"" + Coord(tick.at + 4) + "\">" + tick.label + "</text>\n";
    }
    return labels + "</g>\n";
}

std::string ColumnLabels(const PlotFrame& frame, std::span<const Tick> ticks) {
    std::string labels = "<g class=\"x-labels\" text-anchor=\"middle\">\n";
    for (const Tick& tick : ticks) {
        labels +=
            "<text x=\"" + Coord(tick.at) + "\" y=\"" + Coord(frame.bottom + 18) + "\">" + tick.label + "</text>\n";
    }
    return labels + "</g>\n";
}

std::string AxisLines(const PlotFrame& frame) {
    const std::string left = Coord(frame.left), bottom = Coord(frame.bottom);
    return "<g stroke=\"#000000\">\n<line x1=\"" + left + "\" y1=\"" + Coord(frame.top) + "\" x2=\"" + left +
           "\" y2=\"" + bottom + "\"/>\n<line x1=\"" + left + "\" y1=\"" + bottom + "\" x2=\"" + Coord(frame.right) +
           "\" y2=\"" + bottom + "\"/>\n</g>\n";
}

std::string AxisTitles(const AxisTitle& across, const AxisTitle& up) {
    const std::string upX = std::to_string(up.x), upY = std::to_string(up.y);
    return "<text x=\"" + std::to_string(across.x) + "\" y=\"" + std::to_string(across.y) +
           "\" text-anchor=\"middle\" font-size=\"14\">" + XmlText(across.text) + "</text>\n<text x=\"" + upX +
           "\" y=\"" + upY + "\" text-anchor=\"middle\" font-size=\"14\" transform=\"rotate(-90 " + upX + " " + upY +
           ")\">" + XmlText(up.text) + "</text>\n";
}

}  // namespace dravolin::chart
