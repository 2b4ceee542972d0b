#pragma once

#include "exact/ExactProgress.h"

#include <algorithm>
#include <cstdint>

namespace dravolin::exact {

// Counts a long answer's rounds for its caller, and stops it when asked.
class Meter {
public:
    explicit Meter(const ExactProgress* progress) : m_progress(progress) {}

    // Whether anyone reads the totals, which can take a pass to work out.
    bool Reports() const { return m_progress != nullptr && m_progress->report; }
    void SetTotal(std::int64_t total) { m_total = std::max(total, m_done); }

    void Round() {
        if (m_progress == nullptr || (++m_done & (kCheckEvery - 1)) != 0) return;
        if (m_progress->stop.stop_requested()) throw ExactCancelled();
        if (m_progress->report) m_progress->report(m_done, m_total);
    }

    // Rounds done many at once, or none: asks whether to stop each time.
    void Rounds(std::int64_t rounds) {
        if (m_progress == nullptr) return;
        m_done += rounds;
        if (m_progress->stop.stop_requested()) throw ExactCancelled();
        if (rounds > 0 && m_progress->report) m_progress->report(m_done, m_total);
    }

private:
    static constexpr std::int64_t kCheckEvery = 256;

    const ExactProgress* m_progress;
    std::int64_t m_done = 0;
    std::int64_t m_total = 0;
};

}  // namespace dravolin::exact
