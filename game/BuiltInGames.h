#pragma once

#include "sim/Game.h"
#include "sim/Refusal.h"

#include <string>
#include <variant>
#include <vector>

namespace dravolin::game {

// The games the calculator knows by name, the even-money game first: roulette bets, fifteen
// video poker machines under optimal play, and two example slots.
const std::vector<sim::Game>& BuiltInGames();

// The built-in game named `nameOrPath`, else the game in that file, or why there is none.
sim::Checked<sim::Game> FindGame(const std::string& nameOrPath);

}  // namespace dravolin::game
