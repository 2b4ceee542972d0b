#pragma once

#include "exact/ExactProgress.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace dravolin::exact {

// Counts a long answer's rounds for its caller, and stops it when asked: every round, and every few
// milliseconds within a wide one, so a stop is never kept waiting.
class Meter {
public:
    explicit Meter(const ExactProgress* progress) : m_progress(progress) {}

    // Whether anyone reads the totals, which can take a pass to work out.
    bool Reports() const { return m_progress != nullptr && m_progress->report; }
    void SetTotal(std::int64_t total) { m_total = std::max(total, m_done); }

    // The stop is read every round, which costs next to nothing; the report, which may not, about
    // every 10 ms.
    void Round() {
        if (m_progress == nullptr) return;
        ++m_done;
        if (m_progress->stop.stop_requested()) throw ExactCancelled();
        if (--m_untilLook <= 0) Look();
    }

    // Rounds done many at once, or none: asks whether to stop each time.
    void Rounds(std::int64_t rounds) {
        if (m_progress == nullptr) return;
        m_done += rounds;
        if (m_progress->stop.stop_requested()) throw ExactCancelled();
        if (rounds > 0 && m_progress->report) m_progress->report(m_done, m_total);
    }

    // Within a long round, a few milliseconds of work since the last call.
    void Poll() {
        if (m_progress == nullptr) return;
        if (m_progress->stop.stop_requested()) throw ExactCancelled();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::int64_t kMostBetween = 65536;

    // Asks whether to stop and reports, then sets the rounds to the next look so that it comes
    // about 10 ms later: twice as many while looks come sooner than 5 ms apart, half as many
    // while later than 20 ms.
    void Look() {
        if (m_progress->stop.stop_requested()) throw ExactCancelled();
        if (m_progress->report) m_progress->report(m_done, m_total);
        const Clock::time_point now = Clock::now();
        const Clock::duration since = now - m_lastLook;
        m_lastLook = now;
        if (since < std::chrono::milliseconds(5)) {
            m_between = std::min(m_between * 2, kMostBetween);
        } else if (since > std::chrono::milliseconds(20)) {
            m_between = std::max<std::int64_t>(m_between / 2, 1);
        }
        m_untilLook = m_between;
    }

    const ExactProgress* m_progress;
    std::int64_t m_done = 0;
    std::int64_t m_total = 0;
    std::int64_t m_between = 1;  // rounds from one look to the next
    std::int64_t m_untilLook = 1;
    Clock::time_point m_lastLook = Clock::now();
};

}  // namespace dravolin::exact
