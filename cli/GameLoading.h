#pragma once

#include "cli/Environment.h"
#include "sim/Game.h"
#include "sim/Refusal.h"

#include <iosfwd>
#include <string>

namespace dravolin::cli {

// The game `nameOrPath` names, as game::FindGame finds it. Solving a video-poker machine from a
// file takes a second or so: on a terminal its progress shows once it has run a second, and
// SIGINT or SIGTERM stops it by throwing Stopped, which the command line reports.
sim::Checked<sim::Game> LoadGame(const std::string& nameOrPath, std::ostream& err, const Environment& environment);

}  // namespace dravolin::cli
