#pragma once

#include "videopoker/SolveProgress.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace dravolin::videopoker {

// Runs a solve's loops on its threads, and counts their work for the caller's progress.
class Work {
public:
    // `threads` 0: one per core. `total`: the units of work all loops will count.
    Work(const SolveProgress* progress, unsigned threads, std::int64_t total);

    unsigned Lanes() const { return m_lanes; }

    // Calls body(begin, end, lane) for chunks of [0, count), each on one of Lanes() threads, lane
    // the thread's number; counts `units` of work per item. The calling thread reports meanwhile
    // and at the end. Throws SolveCancelled when a stop is asked for; the stop is looked at
    // between chunks.
    void For(std::size_t count, std::size_t chunk, std::int64_t units,
             const std::function<void(std::size_t begin, std::size_t end, unsigned lane)>& body);

private:
    void Report() const;

    const SolveProgress* m_progress;
    unsigned m_lanes;
    std::int64_t m_total;
    std::atomic<std::int64_t> m_done{0};
};

}  // namespace dravolin::videopoker
