#include "decimal/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dravolin::decimal {
namespace {

TEST(DecimalText, FixedRoundsHalvesAwayFromZero) {
    EXPECT_EQ(FormatFixedHalfUp(0.0625, 3), "0.063");
    EXPECT_EQ(FormatFixedHalfUp(-0.0625, 3), "-0.063");
    EXPECT_EQ(FormatFixedHalfUp(2.5, 0), "3");
    EXPECT_EQ(FormatFixedHalfUp(999.9995117187500, 3), "1000.000");
    EXPECT_EQ(FormatFixedHalfUp(1e20, 2), "100000000000000000000.00");
    EXPECT_EQ(FormatFixedHalfUp(std::numeric_limits<double>::denorm_min(), 3), "0.000");
    EXPECT_EQ(FormatFixedHalfUp(std::numeric_limits<double>::infinity(), 3), "inf");
    EXPECT_EQ(FormatFixedHalfUp(-std::numeric_limits<double>::infinity(), 3), "-inf");
}

TEST(DecimalText, GeneralRoundsHalvesAwayFromZero) {
    struct Case {
        const char* name;
        double value;
        int precision;
        const char* expected;
    };
    const Case cases[] = {
        {"tie_up", 0.125, 2, "0.13"},
        {"tie_up_negative", -0.125, 2, "-0.13"},
        {"tie_carries_into_exponent", 999999999999999.5, 15, "1e+015"},
        {"largest", std::numeric_limits<double>::max(), 15, "1.79769313486232e+308"},
        {"smallest", std::numeric_limits<double>::denorm_min(), 15, "4.94065645841247e-324"},
        {"fixed_small", 0.0001, 15, "0.0001"},
        {"exponent_small", 0.00001234, 15, "1.234e-005"},
        {"precision_one", 0.5, 1, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatGeneralHalfUp(c.value, c.precision), c.expected);
    }
}

}  // namespace
}  // namespace dravolin::decimal
