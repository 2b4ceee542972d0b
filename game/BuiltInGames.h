#pragma once

#include "sim/Game.h"
#include "sim/Refusal.h"
#include "videopoker/SolveProgress.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dravolin::game {

// The games the calculator knows by name, the even-money game first: roulette bets, fifteen
// video poker machines under optimal play, and two example slots.
const std::vector<sim::Game>& BuiltInGames();

// The built-in game named `nameOrPath`, else the slot it writes ("slot:return=96.5,sd=8,hit=25,
// max=5000", named by its canonical text), else the game in that file, or why there is none. A
// video-poker machine in a file is solved, which takes a second or so: `progress` hears of it
// and may stop it, with videopoker::SolveCancelled.
sim::Checked<sim::Game> FindGame(const std::string& nameOrPath, const videopoker::SolveProgress* progress = nullptr);

// The games of a list joined by commas, each as written: "even,slot:return=96.5,sd=8,hit=25,
// max=5000,my.json" is three: after a slot's text, a piece with '=' that starts no slot of its own
// is one of its figures.
std::vector<std::string> SplitGameList(std::string_view text);

}  // namespace dravolin::game
