#include "output/ProgressText.h"

#include <algorithm>

namespace dravolin::output {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

std::string ElapsedText(Clock::duration elapsed) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    if (seconds < 60) {
        const auto tenths = static_cast<long long>(seconds * 10 + 0.5);
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
    }
    const auto whole = static_cast<long long>(seconds + 0.5);
    const std::string s = std::to_string(whole % 60);
    return std::to_string(whole / 60) + " min " + (s.size() < 2 ? "0" : "") + s + " s";
}

std::string TimeLeftText(Clock::duration elapsed, double shareDone) {
    if (!(shareDone >= 0.01 && shareDone < 1.0)) return {};
    const auto left = std::chrono::duration_cast<Clock::duration>(elapsed * ((1.0 - shareDone) / shareDone));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    std::string text;
    if (seconds < 90) {
        text = std::to_string(std::max<std::int64_t>(seconds, 1)) + " s";
    } else if (seconds < 90 * 60) {
        text = std::to_string((seconds + 30) / 60) + " min";
    } else {
        text = std::to_string((seconds + 1800) / 3600) + " h";
    }
    return "about " + text + " left";
}

std::string SearchProgressText(const plan::SearchProgress& p) {
    std::string text = "plan " + std::to_string(std::min(p.done + 1, std::max<std::size_t>(p.total, 1))) + " of " +
                       std::to_string(p.total);
    if (p.oldestFor >= std::chrono::seconds(1)) {
        text += ", " + std::to_string(static_cast<int>(p.oldestShare * 100.0)) + " % of it";
    }
    const double share =
        p.total > 0 ? std::min(1.0, (static_cast<double>(p.done) + p.inFlight) / static_cast<double>(p.total)) : 0.0;
    if (p.elapsed >= std::chrono::seconds(1)) {
        if (const std::string left = TimeLeftText(p.elapsed, share); !left.empty()) text += ", " + left;
    }
    return text;
}

}  // namespace dravolin::output
