#pragma once

#include "platform/Afx.h"

#include <functional>
#include <string_view>
#include <vector>

namespace dravolin::platform {

// What laying out text needs to know of a font, in pixels.
struct TextMeasure {
    int lineHeight = 0;
    int aveCharWidth = 0;                // tab stops fall every 8 of these
    std::function<int(char)> charWidth;  // advance of one character
};

// A piece of one line without tabs, at x pixels from the left of the rectangle.
struct TextRun {
    int x = 0;
    int line = 0;
    std::string_view text;
};

struct TextLayout {
    std::vector<TextRun> runs;
    std::vector<int> lineWidths;  // one per line
};

// Lays out `text` for a rectangle `width` pixels wide as DrawText does with DT_SINGLELINE,
// DT_WORDBREAK, DT_EXPANDTABS and DT_CENTER: lines break at '\n', long lines break at the
// last blank that fits (a word wider than the line stays whole and overflows), and runs
// never contain a tab.
TextLayout LayoutText(std::string_view text, int width, UINT format, const TextMeasure& measure);

}  // namespace dravolin::platform
