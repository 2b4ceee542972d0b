#pragma once

// How long work has taken and how long it has left, as every progress line says it.

#include "plan/BetPlanner.h"

#include <chrono>
#include <string>

namespace dravolin::output {

// Time spent: "2.3 s", "4 min 05 s".
std::string ElapsedText(std::chrono::steady_clock::duration elapsed);

// An estimate, no finer than it can be: "about 12 s left", "about 3 min left", "about 2 h left";
// empty before a hundredth of the work is done, or after all of it.
std::string TimeLeftText(std::chrono::steady_clock::duration elapsed, double shareDone);

// Where a search stands, in words: "plan 3 of 40, 45 % of it, about 12 s left". The share of a
// plan shows once it has run a second; the time left once the search has.
std::string SearchProgressText(const plan::SearchProgress& progress);

}  // namespace dravolin::output
