/*
 * Solves a pay schedule's game with game::SolveVideoPokerGame on a QtConcurrent worker and reports
 * progress and the solved game as state. Each Start first drops the previous solve, asking its job
 * to stop, and keeps jobs in m_jobs until they are seen finished. Only the newest job has a
 * watcher, and the destructor stops every job and waits for all of them.
 */
#include "ui/MachineSolve.h"

#include "game/VideoPokerGame.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace dravolin::ui {
namespace {

constexpr int kProgressSteps = 100;

}  // namespace

MachineSolve::MachineSolve(QObject* parent) : QObject(parent) {}

MachineSolve::~MachineSolve() {
    for (Job& job : m_jobs) job.stop.request_stop();
    for (Job& job : m_jobs) job.future.waitForFinished();
}

void MachineSolve::Start(const videopoker::PaySchedule& schedule) {
    Drop();
    // Finished jobs are pruned only here.
    std::erase_if(m_jobs, [](const Job& job) { return job.future.isFinished(); });

    Job job;
    job.future = QtConcurrent::run(
        [](QPromise<sim::Game>& promise, const videopoker::PaySchedule& solved, std::stop_token stop) {
            promise.setProgressRange(0, kProgressSteps);
            videopoker::SolveProgress progress;
            progress.stop = stop;
            // Scales to 0..100 in 64-bit arithmetic. For example, 50 of 200 steps gives 25.
            progress.report = [&promise](std::int64_t done, std::int64_t total) {
                if (total > 0) promise.setProgressValue(static_cast<int>(done * kProgressSteps / total));
            };
            try {
                promise.addResult(game::SolveVideoPokerGame({}, solved, &progress));
            } catch (const videopoker::SolveCancelled&) {
                // A newer schedule took its place: nothing to hand back.
            }
        },
        schedule, job.stop.get_token());

    // Drop disconnects and deletes this watcher, so a dropped job's signals never arrive here.
    m_watcher = new QFutureWatcher<sim::Game>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, &MachineSolve::OnFinished);
    connect(m_watcher, &QFutureWatcherBase::progressValueChanged, this, &MachineSolve::OnProgress);
    m_watcher->setFuture(job.future);
    m_jobs.push_back(std::move(job));
    m_schedule = schedule;
    m_state = State::kSolving;
    emit changed();
}

int MachineSolve::Running() const {
    return static_cast<int>(
        std::count_if(m_jobs.begin(), m_jobs.end(), [](const Job& job) { return !job.future.isFinished(); }));
}

void MachineSolve::Drop() {
    // Older jobs were already asked to stop when they were dropped.
    if (!m_jobs.empty()) m_jobs.back().stop.request_stop();
    if (m_watcher != nullptr) {
        m_watcher->disconnect(this);
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    // changed fires only if there was something to drop.
    const bool had = m_state != State::kNone;
    m_state = State::kNone;
    m_game.reset();
    m_percent = 0;
    if (had) emit changed();
}

void MachineSolve::OnProgress(int value) {
    if (m_state != State::kSolving) return;
    m_percent = std::clamp(value, 0, kProgressSteps);
    emit changed();
}

void MachineSolve::OnFinished() {
    // No result means the job was stopped, and the state is left as it is.
    if (m_watcher == nullptr || m_watcher->future().resultCount() == 0) return;
    m_game = m_watcher->future().result();
    m_state = State::kReady;
    m_percent = kProgressSteps;
    emit changed();
}

}  // namespace dravolin::ui
