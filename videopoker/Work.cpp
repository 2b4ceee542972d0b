#include "videopoker/Work.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace dravolin::videopoker {

Work::Work(const SolveProgress* progress, unsigned threads, std::int64_t total)
    : m_progress(progress), m_lanes(threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency())),
      m_total(total) {}

void Work::Report() const {
    if (m_progress != nullptr && m_progress->report) m_progress->report(m_done.load(), m_total);
}

void Work::For(std::size_t count, std::size_t chunk, std::int64_t units,
               const std::function<void(std::size_t, std::size_t, unsigned)>& body) {
    const std::stop_token stop = m_progress != nullptr ? m_progress->stop : std::stop_token{};
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = m_lanes;
    {
        std::vector<std::jthread> workers;
        for (unsigned lane = 0; lane < m_lanes; ++lane) {
            workers.emplace_back([&, lane] {
                while (!stop.stop_requested()) {
                    const std::size_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
                    if (begin >= count) break;
                    const std::size_t end = std::min(begin + chunk, count);
                    body(begin, end, lane);
                    m_done.fetch_add(static_cast<std::int64_t>(end - begin) * units, std::memory_order_relaxed);
                }
                const std::lock_guard lock(mutex);
                if (--running == 0) finished.notify_all();
            });
        }
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; })) {
            lock.unlock();
            Report();
            lock.lock();
        }
    }
    if (stop.stop_requested()) throw SolveCancelled();
    Report();
}

}  // namespace dravolin::videopoker
