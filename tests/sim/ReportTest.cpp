/*
 * Checks the text the calculator prints: the progress line, the 39-line histogram report, and the
 * percent field those lines use. Each report line covers one bucket and shows its balance band and
 * share of players. Report fills chosen buckets and builds the text, so each label and share can
 * be checked line by line.
 */
#include "TestSupport.h"

#include "engine/Engine.h"
#include "sim/Report.h"
#include "sim/RunRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dravolin::sim {
namespace {

using namespace dravolin::engine;

// Splits text into lines that keep their line feed, and fails the test if anything follows the
// last one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
        lines.push_back(text.substr(begin, end - begin + 1));
    }
    EXPECT_EQ(begin, text.size()) << "text after the last line feed";
    return lines;
}

std::string Report(std::uint32_t gap, std::int32_t count, const std::vector<std::pair<int, std::int32_t>>& buckets) {
    SimParams p = test::DefaultParams(count);
    p.histogramGap = gap;
    SimResults r;
    for (const auto& [k, n] : buckets) r.histogram[k] = n;
    // A prior text the build must replace; appended text would shift every line and fail the
    // checks.
    r.reportText = "replaced";
    BuildHistogramReport(p, r);
    return r.reportText;
}

TEST(ProgressLine, NamesIndexAndCount) {
    EXPECT_EQ(FormatProgressLine(0, 10000), "  0 simulations of 10000");
    EXPECT_EQ(FormatProgressLine(9900, 10000), "  9900 simulations of 10000");
    EXPECT_EQ(FormatProgressLine(0, 1), "  0 simulations of 1");
}

TEST(HistogramReport, WorkedExampleByteForByte) {
    // With gap 25, bucket k covers 25k + 1 to 25(k + 1), so bucket 0 shows 1 - 25, where 1,234 of
    // 10,000 players give 12.340 %. The last bucket marks its upper bound with + in place of the
    // tab.
    const auto lines = Lines(Report(25, 10000, {{0, 1234}, {1, 87}, {38, 57}}));
    ASSERT_EQ(lines.size(), 39u);
    EXPECT_EQ(lines[0], "      1\t-     25\t    . . . .    12.340% \n");
    EXPECT_EQ(lines[1], "     26\t-     50\t    . . . .    0.870% \n");
    EXPECT_EQ(lines[3], "     76\t-    100\t    . . . .    0.000% \n");
    EXPECT_EQ(lines[38], "    951\t-    975+    . . . .    0.570% \n");
}

TEST(HistogramReport, LabelsAndShares) {
    struct Case {
        const char* name;
        std::uint32_t gap;
        std::int32_t count;
        std::vector<std::pair<int, std::int32_t>> buckets;
        int line;
        std::string expected;
    };
    // With gap 0 every band reads 1 - 0. A bound wider than its field is printed whole and shifts
    // the rest of the line. A count of 0 gives nan, while -4 prints 0.000.
    const Case cases[] = {
        {"gap_zero_first", 0, 10, {}, 0, "      1\t-      0\t    . . . .    0.000% \n"},
        {"gap_zero_last_takes_all", 0, 10, {{38, 10}}, 38, "      1\t-      0+    . . . .    100.000% \n"},
        {"gap_one_first", 1, 10, {}, 0, "      1\t-      1\t    . . . .    0.000% \n"},
        {"gap_one_second", 1, 10, {}, 1, "      2\t-      2\t    . . . .    0.000% \n"},
        {"gap_one_last", 1, 10, {}, 38, "     39\t-     39+    . . . .    0.000% \n"},
        {"wide_bound_pushes_right", 400, 10, {}, 37, "   14801\t-   15200\t    . . . .    0.000% \n"},
        // 1 of 1600 is 0.0625 exactly: the half goes up.
        {"half_rounds_up", 25, 1600, {{2, 1}}, 2, "     51\t-     75\t    . . . .    0.063% \n"},
        {"zero_count_is_nan", 25, 0, {}, 5, "    126\t-    150\t    . . . .      nan% \n"},
        {"negative_count_is_zero", 25, -4, {}, 5, "    126\t-    150\t    . . . .    0.000% \n"},
        // 39 x 55063684 leaves the signed range: bounds wrap and print signed.
        {"bounds_wrap", 55063684, 10, {}, 38, "   2092419993\t-   -2147483620+    . . . .    0.000% \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = Lines(Report(c.gap, c.count, c.buckets));
        ASSERT_EQ(lines.size(), 39u);
        EXPECT_EQ(lines[c.line], c.expected);
    }
}

TEST(HistogramReport, FollowsARun) {
    SimResults r;
    const SimParams p = test::DefaultParams(300);
    PrepareRun(p, r);
    RunSimulations(p, r, {}, 7);
    BuildHistogramReport(p, r);
    const auto lines = Lines(r.reportText);
    ASSERT_EQ(lines.size(), 39u);
    EXPECT_EQ(r.reportText.back(), '\n');
    // Each line has two tabs except the last, whose + takes the place of the second.
    EXPECT_EQ(std::count(r.reportText.begin(), r.reportText.end(), '\t'), 38 * 2 + 1);
}

// The stored double is rounded, not its decimal text: 1.0005 is held just below the half and gives
// 1.000, while 2.0005 is held just above and gives 2.001. A NaN of either sign prints as nan,
// padded to five characters.
TEST(PercentField, RoundsTheExactValueHalfUp) {
    struct Case {
        const char* name;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"zero", 0.0, "0.000"},
        {"negative_zero", -0.0, "0.000"},
        {"sixteenth", 0.0625, "0.063"},
        {"three_sixteenths", 0.1875, "0.188"},
        {"below_half_in_binary", 1.0005, "1.000"},  // 1.000499999…
        {"above_half_in_binary", 2.0005, "2.001"},  // 2.000500000…17
        {"carry", 9.9996, "10.000"},
        {"hundred", 100.0, "100.000"},
        {"nan", std::nan(""), "  nan"},
        {"negative_nan", -std::nan(""), "  nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatPercentField(c.value), c.expected);
    }
}

}  // namespace
}  // namespace dravolin::sim
