/*
 * Checks LayoutText against DrawText-style rules for tabs, line breaks and word wrapping, using a
 * fixed character measure so every run position can be worked out by hand. A layout is compared as
 * its runs (x, line, text) and its count of line widths. Also checks MulDiv rounding and the
 * conversion of dialog units to pixels.
 */
#include "platform/DialogFont.h"
#include "platform/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dravolin::platform {
namespace {

// Every character 5 pixels wide; tab stops every 8 x 6 = 48 pixels; lines 16 high.
TextMeasure FixedMeasure() {
    TextMeasure m;
    m.lineHeight = 16;
    m.aveCharWidth = 6;
    m.charWidth = [](char) { return 5; };
    return m;
}

struct Run {
    int x;
    int line;
    std::string text;
    bool operator==(const Run&) const = default;
};

// Copies each TextRun into a Run so whole layouts compare with EXPECT_EQ and failures print
// through PrintTo.
std::vector<Run> Runs(const TextLayout& layout) {
    std::vector<Run> runs;
    for (const TextRun& r : layout.runs) runs.push_back({r.x, r.line, std::string(r.text)});
    return runs;
}

void PrintTo(const Run& r, std::ostream* os) { *os << "{" << r.x << ", " << r.line << ", \"" << r.text << "\"}"; }

struct LayoutCase {
    const char* name;
    const char* text;
    int width;
    UINT format;
    std::vector<Run> runs;
    int lines;
};

// Left aligned, wrapping at blanks and expanding tabs.
const UINT kPanel = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;

// Ten characters take 50 pixels, past the stop at 48, so the b after the tab lands at 96. At width
// 30, "aaa bbb" would need 35 pixels, so the line breaks after aaa. A trailing line feed still
// counts an empty third line, which has no run.
const LayoutCase kLayoutCases[] = {
    {"tab_goes_to_next_stop", "ab\tc", 500, kPanel, {{0, 0, "ab"}, {48, 0, "c"}}, 1},
    {"leading_tab", "\tx", 500, kPanel, {{48, 0, "x"}}, 1},
    {"text_past_a_stop_goes_to_the_one_after", "aaaaaaaaaa\tb", 500, kPanel, {{0, 0, "aaaaaaaaaa"}, {96, 0, "b"}}, 1},
    {"report_line_columns",
     "      1\t-     25\t    . . . .    12.340% ",
     500,
     kPanel,
     {{0, 0, "      1"}, {48, 0, "-     25"}, {96, 0, "    . . . .    12.340% "}},
     1},
    {"tabs_kept_without_expand", "a\tb", 500, DT_LEFT, {{0, 0, "a\tb"}}, 1},
    {"line_feeds_break_lines", "a\nb\n", 500, kPanel, {{0, 0, "a"}, {0, 1, "b"}}, 3},
    {"carriage_return_before_line_feed", "a\r\nb", 500, kPanel, {{0, 0, "a"}, {0, 1, "b"}}, 2},
    {"wraps_at_the_last_blank_that_fits", "aaa bbb ccc", 30, kPanel, {{0, 0, "aaa"}, {0, 1, "bbb"}, {0, 2, "ccc"}}, 3},
    {"word_wider_than_the_line_stays_whole", "abcdef gh", 12, kPanel, {{0, 0, "abcdef"}, {0, 1, "gh"}}, 2},
    {"blanks_at_a_break_are_dropped", "ab    cd", 12, kPanel, {{0, 0, "ab"}, {0, 1, "cd"}}, 2},
    {"single_line_ignores_line_feeds_and_width", "a b\nc", 5, DT_SINGLELINE, {{0, 0, "a b\nc"}}, 1},
};

TEST(TextLayout, LaysOutAsDrawText) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout = LayoutText(c.text, c.width, c.format, FixedMeasure());
        EXPECT_EQ(Runs(layout), c.runs);
        EXPECT_EQ(static_cast<int>(layout.lineWidths.size()), c.lines);
    }
}

TEST(TextLayout, LineWidthsCountExpandedTabs) {
    const TextLayout layout = LayoutText("ab\tc\nabc", 500, kPanel, FixedMeasure());
    // c starts at the tab stop, 48, and adds 5, giving 53; the second line is three characters of
    // 5, giving 15.
    EXPECT_EQ(layout.lineWidths, (std::vector<int>{53, 15}));
}

// MulDiv takes a times b over c with halves rounded away from zero: 270 x 7 / 4 = 472.5 gives 473,
// and 7 x 3 / -2 = -10.5 gives -11. Division by zero yields -1. A product of 6,000,000,000, past
// 32 bits, still gives 1,500,000,000.
TEST(DialogUnits, MulDivRoundsHalvesAwayFromZero) {
    struct Case {
        const char* name;
        int a, b, c, expected;
    };
    const Case cases[] = {
        {"dialog_width", 270, 7, 4, 473}, {"dialog_height", 339, 16, 8, 678},
        {"below_half", 5, 7, 4, 9},       {"half_up", 1, 1, 2, 1},
        {"negative_half", -1, 1, 2, -1},  {"negative_divisor", 7, 3, -2, -11},
        {"by_zero", 3, 1, 0, -1},         {"wide_product", 2000000000, 3, 4, 1500000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected);
    }
}

TEST(DialogUnits, ConvertEachValueWithTheBaseUnits) {
    GdiFontMetrics tahoma;
    tahoma.baseUnitX = 7;
    tahoma.baseUnitY = 16;
    // x and width scale by baseUnitX / 4, y and height by baseUnitY / 8, each rounded on its own:
    // 7 x 7 / 4 = 12.25 gives 12, and 141 x 7 / 4 = 246.75 gives 247.
    EXPECT_EQ(DialogUnitsToPixels(7, 5, 128, 314, tahoma), QRect(12, 10, 224, 628));
    EXPECT_EQ(DialogUnitsToPixels(141, 305, 124, 14, tahoma), QRect(247, 610, 217, 28));
    EXPECT_EQ(DialogUnitsToPixels(219, 19, 40, 10, tahoma), QRect(383, 38, 70, 20));
}

}  // namespace
}  // namespace dravolin::platform
