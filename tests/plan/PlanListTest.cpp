/*
 * Checks ParsePlanList, which turns a run list of values, ranges and stepped ranges into a sorted
 * vector of distinct int32 values, or into a Refusal against Input::kRun. The first test compares
 * accepted lists value for value. The second compares each refusal's whole text, so any change to
 * a message's wording must be made here too.
 */
#include "TestSupport.h"

#include "plan/PlanList.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace dravolin::plan {
namespace {

using Values = std::vector<std::int32_t>;

// A step counts from the range's start and stops at the last value not past the end: 1-10/4 gives
// 1, 5, 9 and never 10. Blanks around an item, as in " 2 ", are accepted.
TEST(PlanList, ReadsListsRangesAndSteps) {
    struct Case {
        const char* name;
        const char* list;
        Values values;
    };
    const Case cases[] = {
        {"list", "1,2,5", {1, 2, 5}},
        {"range", "3-6", {3, 4, 5, 6}},
        {"step", "10-50/10", {10, 20, 30, 40, 50}},
        {"step_short_of_the_end", "1-10/4", {1, 5, 9}},
        {"mixed_sorted_without_repeats", "7,1-3, 2 ,10-12/2", {1, 2, 3, 7, 10, 12}},
        {"single_value_range", "4-4", {4}},
        {"largest", "2147483647", {2147483647}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParsePlanList(c.list);
        // On a refusal the reason is streamed, so a failing case shows why it was refused.
        ASSERT_TRUE(std::holds_alternative<Values>(parsed)) << std::get<sim::Refusal>(parsed).reason;
        EXPECT_EQ(std::get<Values>(parsed), c.values);
    }
    // The limit counts distinct values: the same million twice is a million.
    const auto twice = ParsePlanList("1-1000000,1-1000000");
    ASSERT_TRUE(std::holds_alternative<Values>(twice));
    EXPECT_EQ(std::get<Values>(twice).size(), 1'000'000u);
}

// Malformed text gets one usage message that quotes the whole input. Values out of range,
// backwards ranges, zero steps and oversized lists each get their own message instead.
TEST(PlanList, SaysWhatItCannotRead) {
    struct Case {
        const char* name;
        const char* list;
        std::string error;
    };
    const std::string usage = "expected a list such as 1,2,5 or 1-200 or 10-100/10, got '";
    const Case cases[] = {
        {"empty", "", usage + "'"},
        {"empty_item", "1,,2", usage + "'"},
        {"trailing_comma", "1,", usage + "'"},
        {"word", "five", usage + "five'"},
        {"sign", "+5", usage + "+5'"},
        {"fraction", "2.5", usage + "2.5'"},
        {"open_range", "3-", usage + "3-'"},
        {"step_without_range", "5/2", usage + "5/2'"},
        {"zero", "0-3", "0 in '0-3' is below 1"},
        {"too_large", "1-3000000000", "3000000000 in '1-3000000000' is above 2147483647"},
        {"backwards", "9-3", "the range '9-3' runs backwards"},
        {"zero_step", "1-9/0", "the step of '1-9/0' must be at least 1"},
        {"too_many", "1-2000000", "more than 1000000 values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParsePlanList(c.list);
        EXPECT_EQ(parsed, (sim::Checked<Values>{sim::Refusal{sim::Input::kRun, c.error}}));
    }
}

}  // namespace
}  // namespace dravolin::plan
