#pragma once

// Video-poker machines as games: a pay schedule's final hands under optimal play, as outcomes.

#include "sim/Game.h"
#include "videopoker/PaySchedule.h"
#include "videopoker/SolveProgress.h"
#include "videopoker/Solver.h"

#include <string>
#include <string_view>

namespace dravolin::game {

// The name of the last outcome of a video-poker game: the final hands no line pays.
inline constexpr std::string_view kNothingName = "Nothing";

// The game `name` of `schedule` played as `solution` says: an outcome for each line in order,
// paying the line's pay with its final hands as weight, then the hands no line pays, paying 0;
// its final hands name the lines as LineName does.
sim::Game VideoPokerGame(std::string name, const videopoker::PaySchedule& schedule,
                         const videopoker::Solution& solution);

// The game `name` of `schedule` under optimal play: solved, unless a built-in machine has this
// very schedule, whose kept solution is the same. Throws videopoker::SolveCancelled when
// `progress` asks to stop. Precondition: videopoker::CheckSchedule passes.
sim::Game SolveVideoPokerGame(std::string name, const videopoker::PaySchedule& schedule,
                              const videopoker::SolveProgress* progress = nullptr);

}  // namespace dravolin::game
