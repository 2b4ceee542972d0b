#pragma once

#include "plan/BetPlanner.h"

#include <string>

namespace dravolin::ui {

// Where a search stands, in words: "plan 3 of 40, 45 % of it, about 12 s left". The share of a
// plan shows once it has run a second; the time left once the search has.
std::string SearchProgressText(const plan::SearchProgress& progress);

}  // namespace dravolin::ui
