/*
 * Runs a given number of numbered units on a few worker threads. Each worker claims the next unit
 * from one shared atomic counter, while the calling thread wakes about every 100 ms to sum what
 * each worker's lane reports. A lane holds the progress and start time of the unit it is on. Both
 * a caller's stop and a unit's exception go through one internal stop source. The first exception
 * is rethrown once every worker has been joined.
 */
#include "plan/WorkPool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dravolin::plan {
namespace {

using Clock = std::chrono::steady_clock;

// A worker's slot as the pool sees it: with when its unit began.
class Lane : public WorkSlot {
public:
    void Begin() {
        m_done.store(0, std::memory_order_relaxed);
        m_total.store(0, std::memory_order_relaxed);
        // Done and total are cleared, so a new unit shows a share of 0 until its work reports.
        m_since.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    }
    void End() { m_since.store(-1, std::memory_order_relaxed); }

    // When its unit began; -1 between units.
    Clock::rep Since() const { return m_since.load(std::memory_order_relaxed); }

    // The share of its unit's steps done; 0 while their number is not known.
    double Share() const {
        const std::int64_t total = m_total.load(std::memory_order_relaxed);
        if (total <= 0) return 0.0;
        // A done count above its total, or a mismatch between the two relaxed loads, is clamped
        // into the range 0 to 1.
        return std::clamp(static_cast<double>(m_done.load(std::memory_order_relaxed)) / static_cast<double>(total), 0.0,
                          1.0);
    }

private:
    std::atomic<Clock::rep> m_since{-1};
};

unsigned ThreadsFor(const PoolWork& work) {
    const unsigned threads = work.threads != 0 ? work.threads : std::max(1u, std::thread::hardware_concurrency());
    // There is at least one thread and at most one per unit: 8 threads asked for with 3 units give
    // 3 threads, and 0 units still give 1, whose worker finds nothing to claim.
    // hardware_concurrency may report 0, hence the floor of 1.
    return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(work.units, 1)));
}

class Pool {
public:
    explicit Pool(const PoolWork& work)
        : m_work(work), m_threads(ThreadsFor(work)), m_lanes(std::make_unique<Lane[]>(m_threads)) {}

    void Run() {
        // Forwarding the caller's stop into m_stopAll lets the workers watch one token that a
        // failing unit can also trip. The callback is removed when Run returns.
        const std::stop_callback forward(m_work.stop, [this] { m_stopAll.request_stop(); });
        unsigned running = m_threads;
        std::condition_variable allDone;
        {
            std::vector<std::jthread> workers;
            for (unsigned t = 0; t < m_threads; ++t) {
                workers.emplace_back([&, t] {
                    Work(m_lanes[t]);
                    const std::lock_guard lock(m_mutex);
                    // The count drops under the same mutex the wait uses, so the waiting thread
                    // cannot miss the last notification.
                    if (--running == 0) allDone.notify_all();
                });
            }
            // The caller's thread reports while the workers run.
            std::unique_lock lock(m_mutex);
            while (!allDone.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; })) {
                // The mutex is released while reporting, so workers that finish meanwhile are not
                // held up by the report callback.
                lock.unlock();
                Report();
                lock.lock();
            }
        }
        // The jthreads were joined at the end of the block above, so m_failure is no longer
        // written when it is read. After a failure, no closing report is made.
        if (m_failure) std::rethrow_exception(m_failure);
        Report();
    }

private:
    // One worker: units until none is left or a stop came.
    void Work(Lane& lane) {
        const std::stop_token stop = m_stopAll.get_token();
        for (;;) {
            const std::size_t unit = m_next.fetch_add(1, std::memory_order_relaxed);
            // Each worker claims one number past the end on its way out, so m_next may end above
            // units. The stop is checked after claiming, which leaves the claimed unit undone.
            if (unit >= m_work.units || stop.stop_requested()) break;
            lane.Begin();
            try {
                m_work.work(unit, lane, stop);
            } catch (...) {
                const std::lock_guard lock(m_mutex);
                if (!m_failure) m_failure = std::current_exception();
                // Only the first exception is kept. The stop makes the other workers quit after
                // their current unit, or sooner if their work heeds the token.
                m_stopAll.request_stop();
                break;
            }
        }
        lane.End();
    }

    void Report() const {
        if (!m_work.report) return;
        WorkProgress p;
        const Clock::time_point now = Clock::now();
        p.elapsed = now - m_start;
        Clock::rep oldest = -1;
        for (unsigned t = 0; t < m_threads; ++t) {
            const Clock::rep since = m_lanes[t].Since();
            if (since < 0) continue;
            const double share = m_lanes[t].Share();
            p.inFlight += share;
            // The lane with the earliest start names the oldest unit. Two lanes at shares 0.5 and
            // 0.25 give an inFlight of 0.75, and the oldestShare of whichever began first.
            if (oldest < 0 || since < oldest) {
                oldest = since;
                p.oldestShare = share;
                p.oldestFor = now - Clock::time_point(Clock::duration(since));
            }
        }
        m_work.report(p);
    }

    const PoolWork& m_work;
    const Clock::time_point m_start = Clock::now();
    const unsigned m_threads;
    const std::unique_ptr<Lane[]> m_lanes;
    std::atomic<std::size_t> m_next{0};
    std::stop_source m_stopAll;
    std::mutex m_mutex;
    std::exception_ptr m_failure;  // the first a unit threw
};

}  // namespace

void RunWorkPool(const PoolWork& work) { Pool(work).Run(); }

}  // namespace dravolin::plan
