#include "plan/WorkPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace dravolin::plan {
namespace {

// How often each unit was done.
struct Tally {
    explicit Tally(std::size_t units) : times(std::make_unique<std::atomic<int>[]>(units)), units(units) {}

    std::unique_ptr<std::atomic<int>[]> times;
    std::size_t units;

    std::size_t Done() const {
        std::size_t done = 0;
        for (std::size_t u = 0; u < units; ++u) done += times[u].load() > 0 ? 1 : 0;
        return done;
    }
};

TEST(WorkPool, DoesEveryUnitOnce) {
    struct Case {
        const char* name;
        std::size_t units;
        unsigned threads;
    };
    const Case cases[] = {{"no_units", 0, 3},
                          {"one_unit_many_threads", 1, 8},
                          {"one_thread", 20, 1},
                          {"more_units_than_threads", 100, 3},
                          {"one_per_core", 50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tally tally(c.units);
        std::atomic<int> beyond{0};
        PoolWork work;
        work.units = c.units;
        work.threads = c.threads;
        work.work = [&](std::size_t unit, WorkSlot&, std::stop_token) {
            if (unit >= c.units)
                ++beyond;
            else
                ++tally.times[unit];
        };
        RunWorkPool(work);
        EXPECT_EQ(beyond.load(), 0);
        for (std::size_t u = 0; u < c.units; ++u) EXPECT_EQ(tally.times[u].load(), 1) << "unit " << u;
    }
}

// One thread takes the units in order, so a stop leaves exactly those after the unit that
// asked for it.
TEST(WorkPool, StopLeavesTheUnitsNotBegun) {
    Tally tally(10);
    std::stop_source stop;
    PoolWork work;
    work.units = 10;
    work.threads = 1;
    work.stop = stop.get_token();
    work.work = [&](std::size_t unit, WorkSlot&, std::stop_token asked) {
        ++tally.times[unit];
        if (unit == 3) stop.request_stop();
        EXPECT_EQ(asked.stop_requested(), unit == 3);
    };
    RunWorkPool(work);
    EXPECT_EQ(tally.Done(), 4u);

    // Stopped before it starts: nothing begins.
    Tally none(10);
    work.work = [&](std::size_t unit, WorkSlot&, std::stop_token) { ++none.times[unit]; };
    RunWorkPool(work);
    EXPECT_EQ(none.Done(), 0u);
}

// The report runs on the caller's thread and sees the slots: a unit half done and waiting
// counts for half.
TEST(WorkPool, ReportsTheSlotsOnTheCallersThread) {
    std::mutex mutex;
    std::condition_variable seen;
    bool halfSeen = false;
    PoolWork work;
    work.units = 1;
    work.threads = 2;
    work.work = [&](std::size_t, WorkSlot& slot, std::stop_token) {
        slot.Report(3, 6);
        std::unique_lock lock(mutex);
        EXPECT_TRUE(seen.wait_for(lock, std::chrono::seconds(10), [&] { return halfSeen; }));
    };
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<WorkProgress> reports;
    work.report = [&](const WorkProgress& at) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        reports.push_back(at);
        if (at.inFlight == 0.5 && at.oldestShare == 0.5) {
            const std::lock_guard lock(mutex);
            halfSeen = true;
            seen.notify_all();
        }
    };
    RunWorkPool(work);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_TRUE(halfSeen);
    // The last report comes once every worker is done: nothing in flight.
    EXPECT_EQ(reports.back().inFlight, 0.0);
    EXPECT_GE(reports.back().elapsed, reports.front().elapsed);
}

TEST(WorkPool, ThrowsWhatAUnitThrewOnTheCallersThread) {
    Tally tally(50);
    PoolWork work;
    work.units = 50;
    work.threads = 1;
    work.work = [&](std::size_t unit, WorkSlot&, std::stop_token) {
        ++tally.times[unit];
        if (unit == 2) throw std::runtime_error("unit 2 failed");
    };
    try {
        RunWorkPool(work);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "unit 2 failed");
    }
    // The failure stops the pool: no unit begins after it.
    EXPECT_EQ(tally.Done(), 3u);
}

}  // namespace
}  // namespace dravolin::plan
