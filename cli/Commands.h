#pragma once

#include "cli/Environment.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace dravolin::cli {

// One run of simulations, as the calculator makes it, with its exports.
int RunSimulation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const Environment& environment);

// `dravolin-cli games`: the games and their paytables.
int RunGames(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const Environment& environment);

// `dravolin-cli plan`: the bet planner.
int RunPlanner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Environment& environment);

// `dravolin-cli compare`: offers from their files, side by side.
int RunCompare(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Environment& environment);

}  // namespace dravolin::cli
