#include "platform/TextLayout.h"

#include <string_view>

namespace dravolin::platform {
namespace {

bool IsBreakBlank(char c) { return c == ' ' || c == '\t'; }

class Layouter {
public:
    Layouter(UINT format, const TextMeasure& measure)
        : m_expandTabs((format & DT_EXPANDTABS) != 0), m_tabWidth(8 * measure.aveCharWidth), m_measure(measure) {}

    // The x after `c` when it starts at `x`.
    int Advance(int x, char c) const {
        if (c == '\t' && m_expandTabs && m_tabWidth > 0) return (x / m_tabWidth + 1) * m_tabWidth;
        return x + m_measure.charWidth(c);
    }

    // Emits one line's runs, split at tabs, and returns its width.
    int EmitLine(std::string_view line, int lineIndex, TextLayout& out) const {
        int x = 0;
        std::size_t runStart = 0;
        int runX = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\t' && m_expandTabs) {
                if (i > runStart) out.runs.push_back({runX, lineIndex, line.substr(runStart, i - runStart)});
                x = Advance(x, '\t');
                runStart = i + 1;
                runX = x;
            } else {
                x = Advance(x, line[i]);
            }
        }
        if (line.size() > runStart) out.runs.push_back({runX, lineIndex, line.substr(runStart)});
        return x;
    }

private:
    bool m_expandTabs;
    int m_tabWidth;
    const TextMeasure& m_measure;
};

}  // namespace

TextLayout LayoutText(std::string_view text, int width, UINT format, const TextMeasure& measure) {
    const Layouter layouter(format, measure);
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const bool wrap = (format & DT_WORDBREAK) != 0 && !singleLine;
    TextLayout out;
    int lineIndex = 0;

    auto addLine = [&](std::string_view line) {
        out.lineWidths.push_back(layouter.EmitLine(line, lineIndex, out));
        ++lineIndex;
    };

    std::size_t paragraphStart = 0;
    while (true) {
        std::size_t paragraphEnd = singleLine ? text.size() : text.find('\n', paragraphStart);
        if (paragraphEnd == std::string_view::npos) paragraphEnd = text.size();
        std::string_view paragraph = text.substr(paragraphStart, paragraphEnd - paragraphStart);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);

        std::size_t lineStart = 0;
        while (true) {
            int x = 0;
            std::size_t lastBlank = std::string_view::npos;
            std::size_t i = lineStart;
            for (; i < paragraph.size(); ++i) {
                const char c = paragraph[i];
                const int next = layouter.Advance(x, c);
                // Blanks may hang past the edge; the first character of a line always stays.
                if (wrap && next > width && !IsBreakBlank(c) && i > lineStart) break;
                if (IsBreakBlank(c)) lastBlank = i;
                x = next;
            }
            if (i == paragraph.size()) {
                addLine(paragraph.substr(lineStart));
                break;
            }
            if (lastBlank != std::string_view::npos) {
                std::size_t end = lastBlank;
                while (end > lineStart && IsBreakBlank(paragraph[end - 1])) --end;
                addLine(paragraph.substr(lineStart, end - lineStart));
                lineStart = lastBlank + 1;
            } else {
                // A word wider than the line is not broken: it runs past the edge and is
                // clipped there, and the line breaks after it.
                std::size_t end = i;
                while (end < paragraph.size() && !IsBreakBlank(paragraph[end])) ++end;
                addLine(paragraph.substr(lineStart, end - lineStart));
                lineStart = end;
                while (lineStart < paragraph.size() && IsBreakBlank(paragraph[lineStart])) ++lineStart;
            }
            while (lineStart < paragraph.size() && paragraph[lineStart] == ' ') ++lineStart;
            if (lineStart == paragraph.size()) break;
        }

        if (paragraphEnd == text.size()) break;
        paragraphStart = paragraphEnd + 1;
    }
    return out;
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::uint64_t magnitude =
        product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
    const std::uint64_t divisor = denominator < 0
                                      ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(denominator))
                                      : static_cast<std::uint64_t>(denominator);
    const auto quotient = static_cast<std::int64_t>((magnitude + divisor / 2) / divisor);
    return static_cast<int>(negative ? -quotient : quotient);
}

}  // namespace dravolin::platform
