#pragma once

#include "sim/Game.h"

#include <string>
#include <vector>

namespace dravolin::output {

// One line per game: its name, return, standard deviation per unit bet and hit rate. The even
// game's figures follow `houseEdge`.
std::string GamesText(const std::vector<sim::Game>& games, double houseEdge);

// One game in full: its figures, then every outcome with its returns, weight when the paytable
// gives weights, probability and the probability the draw plays; a video-poker machine's
// outcomes as its final hands, each named with its pay and count, and the deals whose best
// holds tie.
std::string GameText(const sim::Game& game, double houseEdge);

}  // namespace dravolin::output
