/*
 * Checks that ReadCents turns a plain decimal amount of money into a count of cents, or gives
 * nothing when the text is not such an amount, and that WriteCents writes any count as text that
 * reads back to the same count.
 */
#include "text/MoneyText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace dravolin::field_text {
namespace {

TEST(Cents, ReadAsAStakeIsTyped) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::uint32_t> cents;
    };
    // Each case names the text and the cents it must read as, with nullopt marking a refusal.
    // 42949672.95 is the largest amount because 4294967295 is the largest std::uint32_t value, so
    // one cent more no longer fits.
    const Case cases[] = {
        {"two_decimals", "0.20", 20},
        {"whole", "2", 200},
        {"one_decimal", "1.5", 150},
        {"point_lead", ".05", 5},
        {"point_last", "3.", 300},
        {"blanks", " \t0.25 ", 25},
        {"largest", "42949672.95", 4294967295u},
        {"past_largest", "42949672.96", std::nullopt},
        {"three_decimals", "0.205", std::nullopt},
        {"negative", "-1", std::nullopt},
        {"plus", "+1", std::nullopt},
        {"exponent", "1e2", std::nullopt},
        {"comma", "0,20", std::nullopt},
        {"point_alone", ".", std::nullopt},
        {"empty", "", std::nullopt},
        {"inner_blank", "1 .5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadCents(c.text), c.cents);
    }
}

TEST(Cents, WrittenAsTheyReadBack) {
    for (const std::uint32_t cents : {0u, 5u, 20u, 100u, 1234u, 4294967295u}) {
        SCOPED_TRACE(cents);
        EXPECT_EQ(ReadCents(WriteCents(cents)), cents);
    }
    // Always written with two decimals and a leading 0 below one unit: 5 cents is "0.05".
    EXPECT_EQ(WriteCents(5), "0.05");
    EXPECT_EQ(WriteCents(1230), "12.30");
}

}  // namespace
}  // namespace dravolin::field_text
