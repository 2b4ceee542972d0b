/*
 * Turns a search's progress into one line of status text: which plan it is on, how far that plan
 * has got, and a guess at the time left. The guess scales the elapsed time by the share still to
 * do, and a private helper rounds that duration into seconds, minutes or hours.
 */
#include "ui/PlanSearch.h"

#include <algorithm>

namespace dravolin::ui {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds to the nearest unit, never below 1 s: 150 s gives (150+30)/60 = 3 min, and 5400 s gives
// (5400+1800)/3600 = 2 h.
std::string Duration(Clock::duration d) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    if (seconds < 90) return std::to_string(std::max<std::int64_t>(seconds, 1)) + " s";
    if (seconds < 90 * 60) return std::to_string((seconds + 30) / 60) + " min";
    return std::to_string((seconds + 1800) / 3600) + " h";
}

}  // namespace

std::string SearchProgressText(const plan::SearchProgress& p) {
    std::string text = "plan " + std::to_string(std::min(p.done + 1, std::max<std::size_t>(p.total, 1))) + " of " +
                       std::to_string(p.total);
    if (p.oldestFor >= std::chrono::seconds(1)) {
        text += ", " + std::to_string(static_cast<int>(p.oldestShare * 100.0)) + " % of it";
    }
    const double share =
        p.total > 0 ? std::min(1.0, (static_cast<double>(p.done) + p.inFlight) / static_cast<double>(p.total)) : 0.0;
    if (p.elapsed >= std::chrono::seconds(1) && share >= 0.01 && share < 1.0) {
        // Elapsed 10 s at share 0.25 gives 10 × 0.75 / 0.25 = 30 s left.
        const auto left = std::chrono::duration_cast<Clock::duration>(p.elapsed * ((1.0 - share) / share));
        text += ", about " + Duration(left) + " left";
    }
    return text;
}

}  // namespace dravolin::ui
