#pragma once

#include "videopoker/PaySchedule.h"

#include <cstddef>
#include <optional>
#include <string>

namespace dravolin::videopoker {

// Why a schedule cannot be played, and the line (1-based) that says so, 0 for the schedule as a
// whole.
struct ScheduleProblem {
    std::string reason;
    std::size_t line = 0;

    bool operator==(const ScheduleProblem&) const = default;
};

// Why `schedule` cannot be played, or nullopt: no lines or more than kMaxLines, a hand of the
// other kind of game, ranks or kickers where the hand takes none, a pay out of range, a lowest
// pair out of range or in a deuces game, or a line that never pays since the lines before it take
// every hand it names.
std::optional<ScheduleProblem> CheckSchedule(const PaySchedule& schedule);

}  // namespace dravolin::videopoker
