#include "slot/SlotText.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace dravolin::slot {
namespace {

// The reason `text` is refused, or what it reads as.
std::string ReasonOf(const std::string& text) {
    const sim::Checked<SlotFigures> parsed = ParseSlotText(text);
    if (const auto* refusal = std::get_if<sim::Refusal>(&parsed)) {
        EXPECT_EQ(refusal->input, sim::Input::kGame) << text;
        return refusal->reason;
    }
    return "read as " + SlotText(std::get<SlotFigures>(parsed));
}

TEST(SlotText, ReadsAnyOrderAndWritesTheKeysInOneOrder) {
    struct Case {
        const char* name;
        const char* text;
        SlotFigures figures;
        const char* written;
    };
    const Case cases[] = {
        {"as_written",
         "slot:return=96.5,sd=8,hit=25,max=5000",
         {96.5, 8.0, 25.0, 5000.0},
         "slot:return=96.5,sd=8,hit=25,max=5000"},
        {"keys_reversed",
         "slot:max=5000,hit=25,sd=8,return=96.5",
         {96.5, 8.0, 25.0, 5000.0},
         "slot:return=96.5,sd=8,hit=25,max=5000"},
        {"volatility",
         "slot:hit=30.25,volatility=very-high,return=100,max=1000000",
         {100.0, Volatility::kVeryHigh, 30.25, 1000000.0},
         "slot:return=100,volatility=very-high,hit=30.25,max=1000000"},
        {"trailing_and_leading_zeros",
         "slot:return=096.500,sd=0.50,hit=025.0,max=4.70",
         {96.5, 0.5, 25.0, 4.7},
         "slot:return=96.5,sd=0.5,hit=25,max=4.7"},
        // More digits than a double holds: the nearest double, written as the shortest text of it.
        {"long_decimals",
         "slot:return=96.1234567890123456789,sd=7.00000000000000000001,hit=0.0001,max=12.34",
         {96.12345678901235, 7.0, 0.0001, 12.34},
         "slot:return=96.12345678901235,sd=7,hit=0.0001,max=12.34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sim::Checked<SlotFigures> parsed = ParseSlotText(c.text);
        ASSERT_TRUE(std::holds_alternative<SlotFigures>(parsed)) << ReasonOf(c.text);
        EXPECT_EQ(std::get<SlotFigures>(parsed), c.figures);
        EXPECT_EQ(SlotText(c.figures), c.written);
    }
}

// The written text names the slot's game, so any figures must read back as themselves, to the bit.
TEST(SlotText, WrittenFiguresReadBackTheSame) {
    const SlotFigures cases[] = {
        {0.1 + 0.2 + 50.0, 1e-7, 1e-300, 1000000.0},
        {100.0, 999.9999999999999, 99.99999999999999, 3.01},
        {50.0, Volatility::kLow, 0.1 + 0.2, 0.1 + 0.2 + 4.0},  // max's 4.3000000000000007 is 4.3
        {57.0, Volatility::kMedium, 33.0, 20.0},
        {57.0, Volatility::kHigh, 33.0, 20.0},
    };
    for (const SlotFigures& figures : cases) {
        const std::string text = SlotText(figures);
        SCOPED_TRACE(text);
        const sim::Checked<SlotFigures> parsed = ParseSlotText(text);
        ASSERT_TRUE(std::holds_alternative<SlotFigures>(parsed)) << ReasonOf(text);
        EXPECT_EQ(std::get<SlotFigures>(parsed), figures);
    }
}

TEST(SlotText, RefusesWithOneSentenceNamingTheKey) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const std::string tail = ",hit=25,max=5000";
    const std::string hugeNumber = "1" + std::string(400, '0');
    const std::string tinyNumber = "0." + std::string(400, '0') + "1";
    const Case cases[] = {
        {"no_prefix", "return=96.5,sd=8" + tail,
         "expected a slot such as slot:return=96.5,sd=8,hit=25,max=5000, got 'return=96.5,sd=8,hit=25,max=5000'"},
        {"prefix_case", "Slot:return=96.5,sd=8" + tail,
         "expected a slot such as slot:return=96.5,sd=8,hit=25,max=5000, got 'Slot:return=96.5,sd=8,hit=25,max=5000'"},
        {"nothing_after_prefix", "slot:", "expected key=value, got ''"},
        {"trailing_comma", "slot:return=96.5,sd=8" + tail + ",", "expected key=value, got ''"},
        {"no_equals", "slot:return=96.5,sd" + tail, "expected key=value, got 'sd'"},
        {"blank_around_key", "slot:return=96.5, sd=8" + tail,
         "unknown key ' sd', expected return, sd or volatility, hit and max"},
        {"unknown_key", "slot:rtp=96.5,sd=8" + tail,
         "unknown key 'rtp', expected return, sd or volatility, hit and max"},
        {"key_twice", "slot:return=96.5,sd=8,return=96.5" + tail, "return: given twice"},
        {"sd_then_volatility", "slot:return=96.5,sd=8,volatility=high" + tail,
         "volatility: give sd or volatility, not both"},
        {"volatility_then_sd", "slot:volatility=high,return=96.5,sd=8" + tail, "sd: give sd or volatility, not both"},
        {"return_missing", "slot:sd=8" + tail, "return: missing"},
        {"sd_missing", "slot:return=96.5" + tail, "sd: missing, and no volatility in its place"},
        {"hit_missing", "slot:return=96.5,sd=8,max=5000", "hit: missing"},
        {"max_missing", "slot:return=96.5,sd=8,hit=25", "max: missing"},
        // Only digits with maybe a point between them: what a person types, read alike everywhere.
        {"exponent", "slot:return=9.65e1,sd=8" + tail,
         "return: expected a plain decimal number such as 96.5, got '9.65e1'"},
        {"plus_sign", "slot:return=96.5,sd=+8" + tail, "sd: expected a plain decimal number such as 96.5, got '+8'"},
        {"minus_sign", "slot:return=96.5,sd=-8" + tail, "sd: expected a plain decimal number such as 96.5, got '-8'"},
        {"no_digit_before_point", "slot:return=96.5,sd=.5" + tail,
         "sd: expected a plain decimal number such as 96.5, got '.5'"},
        {"no_digit_after_point", "slot:return=96.,sd=8" + tail,
         "return: expected a plain decimal number such as 96.5, got '96.'"},
        {"empty_value", "slot:return=96.5,sd=8,hit=,max=5000",
         "hit: expected a plain decimal number such as 96.5, got ''"},
        {"blank_after_value", "slot:return=96.5,sd=8,hit=25,max=5000 ",
         "max: expected a plain decimal number such as 96.5, got '5000 '"},
        {"word", "slot:return=96.5,sd=8,hit=25,max=lots",
         "max: expected a plain decimal number such as 96.5, got 'lots'"},
        {"volatility_case", "slot:return=96.5,volatility=High" + tail,
         "volatility: expected low, medium, high or very-high, got 'High'"},
        {"volatility_unknown", "slot:return=96.5,volatility=extreme" + tail,
         "volatility: expected low, medium, high or very-high, got 'extreme'"},
        // Read, then checked as any figures are: the first out of range, in the written order.
        {"return_low", "slot:return=49.99,sd=0" + tail, "return: must be between 50 and 100"},
        {"return_high", "slot:return=100.01,sd=8" + tail, "return: must be between 50 and 100"},
        {"sd_zero", "slot:return=96.5,sd=0,hit=0,max=5000", "sd: must be above 0 and below 1000"},
        {"sd_below_any_double", "slot:return=96.5,sd=" + tinyNumber + tail, "sd: must be above 0 and below 1000"},
        {"sd_at_cap", "slot:return=96.5,sd=1000" + tail, "sd: must be above 0 and below 1000"},
        {"sd_past_any_double", "slot:return=96.5,sd=" + hugeNumber + tail, "sd: must be above 0 and below 1000"},
        {"hit_zero", "slot:return=96.5,sd=8,hit=0,max=5000", "hit: must be above 0 and below 100"},
        {"hit_all", "slot:return=96.5,sd=8,hit=100,max=5000", "hit: must be above 0 and below 100"},
        {"max_three", "slot:return=96.5,sd=8,hit=25,max=3", "max: must be above 3 and at most 1000000"},
        {"max_past_cap", "slot:return=96.5,sd=8,hit=25,max=1000000.01", "max: must be above 3 and at most 1000000"},
        {"max_past_any_double", "slot:return=96.5,sd=8,hit=25,max=" + hugeNumber,
         "max: must be above 3 and at most 1000000"},
        {"max_three_decimals", "slot:return=96.5,sd=8,hit=25,max=4.735", "max: must have at most two decimals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReasonOf(c.text), c.reason);
    }
}

}  // namespace
}  // namespace dravolin::slot
