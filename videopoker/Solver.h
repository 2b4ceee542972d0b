#pragma once

// Optimal play of a video-poker machine: for each deal, the hold of highest expected pay, and
// the final hands that play brings over all deals.

#include "videopoker/DrawTables.h"
#include "videopoker/PaySchedule.h"
#include "videopoker/SolveProgress.h"

#include <cstdint>
#include <vector>

namespace dravolin::videopoker {

// The final hands of optimal play: each deal's hold's draws counted over kDrawsPerDeal, so every
// count is out of kFinalHands.
struct Solution {
    std::vector<std::uint64_t> lineCounts;  // the hands each line pays, in the schedule's order
    std::uint64_t nothingCount = 0;         // the hands no line pays
    // Deals, of kDeals, where holds of the highest expected pay bring different final hands.
    std::uint64_t tiedDeals = 0;

    bool operator==(const Solution&) const = default;
};

struct HoldChoice {
    unsigned hold = 0;  // bit i keeps card i
    bool tied = false;  // holds of the same expected pay brought different final hands
};

// The hold to play, given every hold's final hands (as DrawTables counts them). The highest
// expected pay, compared exactly; among holds of that pay whose final hands differ, the smallest
// variance of the pay, then the final hands with the most of the first line, then of the
// second, and so on. The rule looks at the final hands alone, never at the cards, so a deal
// and its suits relabelled play alike. Among holds with the same final hands, the lowest-numbered.
HoldChoice ChooseHold(const PaySchedule& schedule, const HoldCounts& counts);

// Solves `schedule` on `threads` threads (0: one per core); the same for any number of threads.
// Throws SolveCancelled when `progress` asks it to stop. Precondition: CheckSchedule passes.
Solution Solve(const PaySchedule& schedule, const SolveProgress* progress = nullptr, unsigned threads = 0);

}  // namespace dravolin::videopoker
