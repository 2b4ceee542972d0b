#include "VideoPokerTestSupport.h"

#include "game/BuiltInGames.h"
#include "videopoker/BuiltInMachines.h"
#include "videopoker/Solver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace dravolin::videopoker {
namespace {

using test::BuiltIn;

// The weights the calculator has played its two video-poker games with since before the solver.
TEST(Solver, ReproducesTheGamesVideoPokerWeights) {
    for (const char* name : {"jacks-or-better-9-6", "bonus-poker-8-5"}) {
        SCOPED_TRACE(name);
        const PaySchedule& schedule = BuiltIn(name).schedule;
        const Solution solution = Solve(schedule);
        std::vector<std::pair<std::int64_t, std::uint64_t>> solved;
        for (std::size_t line = 0; line < schedule.lines.size(); ++line) {
            solved.emplace_back(schedule.lines[line].payCents, solution.lineCounts[line]);
        }
        solved.emplace_back(0, solution.nothingCount);
        std::vector<std::pair<std::int64_t, std::uint64_t>> played;
        for (const sim::Game& game : game::BuiltInGames()) {
            if (game.name != name) continue;
            for (const sim::Outcome& outcome : game.outcomes)
                played.emplace_back(outcome.returnsCents, *outcome.weight);
        }
        EXPECT_EQ(solved, played);
        EXPECT_EQ(solution.tiedDeals, 0u);
    }
}

// Loose Deuces pays a flush and a straight alike, so thousands of deals have best holds that
// bring the same pay with different hands.
TEST(Solver, CountsTheDealsWhoseBestHoldsTie) {
    const Machine& machine = BuiltIn("loose-deuces");
    const Solution solution = Solve(machine.schedule);
    EXPECT_EQ(solution.tiedDeals, 11'760u);
    EXPECT_EQ(solution, machine.solution);
}

TEST(Solver, ReportsItsProgressOnTheCallersThread) {
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    SolveProgress progress;
    progress.report = [&](std::int64_t done, std::int64_t total) {
        reports.emplace_back(done, total);
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    };
    const Machine& machine = BuiltIn("jacks-or-better-9-6");
    EXPECT_EQ(Solve(machine.schedule, &progress), machine.solution);
    ASSERT_GE(reports.size(), 4u);  // at least once a loop
    EXPECT_FALSE(elsewhere);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_LE(reports[i - 1].first, reports[i].first);
        EXPECT_EQ(reports[i].second, reports[0].second);
    }
    EXPECT_EQ(reports.back().first, reports.back().second);
}

TEST(Solver, StopsWhenAsked) {
    const PaySchedule& schedule = BuiltIn("jacks-or-better-9-6").schedule;
    std::stop_source before;
    before.request_stop();
    const SolveProgress stopped{nullptr, before.get_token()};
    EXPECT_THROW(Solve(schedule, &stopped), SolveCancelled);

    // Asked on the first report, at the latest after the first loop: the next stops before its
    // first chunk.
    std::stop_source during;
    std::pair<std::int64_t, std::int64_t> last{0, 0};
    const SolveProgress progress{[&](std::int64_t done, std::int64_t total) {
                                     last = {done, total};
                                     during.request_stop();
                                 },
                                 during.get_token()};
    EXPECT_THROW(Solve(schedule, &progress), SolveCancelled);
    EXPECT_LT(last.first, last.second);
}

}  // namespace
}  // namespace dravolin::videopoker
