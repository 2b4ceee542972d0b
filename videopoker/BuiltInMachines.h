#pragma once

#include "videopoker/PaySchedule.h"
#include "videopoker/Solver.h"

#include <string>
#include <string_view>
#include <vector>

namespace dravolin::videopoker {

// A machine the program knows by name, with its final hands solved beforehand.
struct Machine {
    std::string name;
    PaySchedule schedule;
    Solution solution;  // what Solve(schedule) gives
};

// Jacks or Better, Tens or Better, Bonus Poker and its kin, and three Deuces Wild machines.
const std::vector<Machine>& BuiltInMachines();

// The built-in machine named `name`, or nullptr.
const Machine* FindMachine(std::string_view name);

}  // namespace dravolin::videopoker
