#pragma once

// Units of work shared out over a few threads, with a report of how far they have come on the
// caller's thread. No Qt.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>

namespace dravolin::plan {

// Where a worker is within the unit it is on, written by the worker and read by the caller's
// thread.
class WorkSlot {
public:
    // `done` steps of the unit's `total`; a total of 0 is not known yet.
    void Report(std::int64_t done, std::int64_t total) {
        m_total.store(total, std::memory_order_relaxed);
        m_done.store(done, std::memory_order_relaxed);
    }

protected:
    std::atomic<std::int64_t> m_done{0};
    std::atomic<std::int64_t> m_total{0};
};

// How far the work has come within the units being worked on.
struct WorkProgress {
    std::chrono::steady_clock::duration elapsed{};  // since the work started
    // The units being worked on, each counted by the share of its steps done.
    double inFlight = 0.0;
    // The unit worked on the longest: the share of its steps done, and for how long.
    double oldestShare = 0.0;
    std::chrono::steady_clock::duration oldestFor{};
};

struct PoolWork {
    std::size_t units = 0;
    unsigned threads = 0;  // 0: one per core; never more than there are units
    std::stop_token stop;  // a stop leaves the units not yet begun
    // Does unit `unit` on a worker's thread, telling `slot` how far it is and giving up on `stop`.
    std::function<void(std::size_t unit, WorkSlot& slot, std::stop_token stop)> work;
    // Called on the caller's thread about every 100 ms while the workers run, and once after.
    std::function<void(const WorkProgress&)> report;
};

// Does every unit of `work` once, each worker taking the next unit as it ends one, in no fixed
// order; returns when every unit is done, or when a stop came and the units begun have
// returned. An exception from a unit stops the others and is thrown again here.
void RunWorkPool(const PoolWork& work);

}  // namespace dravolin::plan
