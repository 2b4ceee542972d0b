#include "VideoPokerTestSupport.h"

#include "videopoker/BuiltInMachines.h"
#include "videopoker/constants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dravolin::videopoker {
namespace {

using test::BuiltIn;

// The percent of the stake a machine returns, from its kept final hands.
double ReturnPercent(const Machine& machine) {
    unsigned __int128 paid = 0;
    for (std::size_t line = 0; line < machine.schedule.lines.size(); ++line) {
        paid += static_cast<unsigned __int128>(machine.solution.lineCounts[line]) *
                static_cast<std::uint64_t>(machine.schedule.lines[line].payCents);
    }
    return static_cast<double>(paid) / static_cast<double>(kFinalHands);
}

TEST(BuiltInMachines, AreTheMachinesInOrder) {
    std::vector<std::string> names;
    for (const Machine& machine : BuiltInMachines()) names.push_back(machine.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "jacks-or-better-9-6", "bonus-poker-8-5", "jacks-or-better-9-5", "jacks-or-better-8-5",
                         "jacks-or-better-7-5", "tens-or-better-6-5", "bonus-poker-7-5", "bonus-poker-deluxe-9-6",
                         "double-bonus-10-7", "double-double-bonus-9-6", "double-double-bonus-10-6",
                         "triple-double-bonus-9-7", "deuces-wild-full-pay", "not-so-ugly-deuces", "loose-deuces"}));
}

TEST(BuiltInMachines, KeepEveryFinalHandOfEveryMachine) {
    for (const Machine& machine : BuiltInMachines()) {
        SCOPED_TRACE(machine.name);
        ASSERT_EQ(machine.solution.lineCounts.size(), machine.schedule.lines.size());
        std::uint64_t hands = machine.solution.nothingCount;
        for (const std::uint64_t count : machine.solution.lineCounts) hands += count;
        EXPECT_EQ(hands, kFinalHands);
    }
}

// Returns published with four decimals, or two, for optimal play.
TEST(BuiltInMachines, MatchThePublishedReturns) {
    struct Case {
        const char* name;
        double returnPercent;
        double tolerance;
    };
    const Case cases[] = {
        {"jacks-or-better-9-6", 99.5439, 0.00005}, {"bonus-poker-8-5", 99.1660, 0.00005},
        {"double-bonus-10-7", 100.1725, 0.00005},  {"deuces-wild-full-pay", 100.7620, 0.00005},
        {"jacks-or-better-9-5", 98.45, 0.005},     {"jacks-or-better-8-5", 97.30, 0.005},
        {"double-double-bonus-9-6", 98.98, 0.005}, {"not-so-ugly-deuces", 99.73, 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ReturnPercent(BuiltIn(c.name)), c.returnPercent, c.tolerance);
    }
}

}  // namespace
}  // namespace dravolin::videopoker
