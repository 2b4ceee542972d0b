#include "game/VideoPokerGame.h"

#include "game/OutcomeText.h"
#include "videopoker/BuiltInMachines.h"

namespace dravolin::game {
namespace {

// Whether two schedules pay every final hand alike: a natural game's lowest pair may be left
// unset for jacks.
bool PaysAlike(const videopoker::PaySchedule& a, const videopoker::PaySchedule& b) {
    return a.wild == b.wild && a.lines == b.lines && videopoker::LowestPair(a) == videopoker::LowestPair(b);
}

}  // namespace

sim::Game VideoPokerGame(std::string name, const videopoker::PaySchedule& schedule,
                         const videopoker::Solution& solution) {
    sim::Game game{std::move(name), {}, sim::FinalHands{{}, solution.tiedDeals}};
    for (std::size_t line = 0; line < schedule.lines.size(); ++line) {
        game.outcomes.push_back({schedule.lines[line].payCents, 0.0, solution.lineCounts[line]});
        game.finalHands->names.push_back(videopoker::LineName(schedule, line));
    }
    game.outcomes.push_back({0, 0.0, solution.nothingCount});
    game.finalHands->names.emplace_back(kNothingName);
    // Every solution's counts add up to all the final hands, so the weights always finish.
    FinishOutcomes(game.outcomes, /*weighted=*/true);
    return game;
}

sim::Game SolveVideoPokerGame(std::string name, const videopoker::PaySchedule& schedule,
                              const videopoker::SolveProgress* progress) {
    for (const videopoker::Machine& machine : videopoker::BuiltInMachines()) {
        if (PaysAlike(machine.schedule, schedule)) return VideoPokerGame(std::move(name), schedule, machine.solution);
    }
    return VideoPokerGame(std::move(name), schedule, videopoker::Solve(schedule, progress));
}

}  // namespace dravolin::game
