// Walks over every deal, most of them many times: seconds in the optimised build, a minute
// under the sanitizers.

#include "VideoPokerTestSupport.h"

#include "videopoker/BuiltInMachines.h"
#include "videopoker/CanonicalDeals.h"
#include "videopoker/DrawTables.h"
#include "videopoker/HandClassifier.h"
#include "videopoker/Solver.h"

#include <gtest/gtest.h>

#include <bit>

namespace dravolin::videopoker {
namespace {

using test::BuiltIn;

std::int64_t Choose(int n, int k) {
    std::int64_t c = 1;
    for (int i = 0; i < k; ++i) c = c * (n - i) / (i + 1);
    return c;
}

// The kept final hands are what the solver gives now: a change to either shows here.
TEST(BuiltInMachines, AreWhatTheSolverGives) {
    for (const Machine& machine : BuiltInMachines()) {
        SCOPED_TRACE(machine.name);
        EXPECT_EQ(Solve(machine.schedule), machine.solution);
    }
}

// Deuces Wild has ties, which each thread must break alike.
TEST(Solver, IsTheSameOnAnyNumberOfThreads) {
    const Machine& machine = BuiltIn("deuces-wild-full-pay");
    for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(Solve(machine.schedule, nullptr, threads), machine.solution);
    }
}

// Each hold draws C(47, 5 - held) hands, none of them fewer than none: over every deal, this
// catches a table or a sign wrong for cards the few deals drawn one by one never hold.
TEST(DrawTables, GiveEveryHoldOfEveryDealItsDraws) {
    const PaySchedule& schedule = BuiltIn("double-double-bonus-9-6").schedule;
    const DrawTables tables(schedule);
    const HandClassifier classifier(schedule);
    std::uint64_t deals = 0;
    std::size_t wrong = 0;
    HoldCounts counts;
    for (const CanonicalDeal& deal : CanonicalDeals()) {
        deals += deal.ways;
        tables.CountsOfSorted(deal.cards.data(), counts);
        for (unsigned hold = 0; hold < kHolds; ++hold) {
            std::int64_t draws = 0;
            for (const std::int32_t count : counts[hold]) {
                draws += count;
                if (count < 0) ++wrong;
            }
            if (draws != Choose(kCards - kHandCards, kHandCards - std::popcount(hold))) ++wrong;
        }
        if (counts[kHolds - 1][static_cast<std::size_t>(classifier.ClassOf(deal.cards.data()))] != 1) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(deals, kDeals);
    EXPECT_EQ(CanonicalDeals().size(), 134'459u);
}

}  // namespace
}  // namespace dravolin::videopoker
