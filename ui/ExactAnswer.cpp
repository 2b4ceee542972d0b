/*
 * Runs exact::ComputeExact on a QtConcurrent worker for each Start and turns its progress and
 * outcome into the state the windows read. Each Start first drops the previous answer, which asks
 * that job to stop, and keeps jobs in m_jobs until they are seen finished. Only the newest job has
 * a watcher, so an older job that ends late reaches nothing here. The destructor stops every job
 * and waits for all of them.
 */
#include "ui/ExactAnswer.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <new>

namespace dravolin::ui {
namespace {

constexpr int kProgressSteps = 100;

}  // namespace

ExactAnswer::ExactAnswer(QObject* parent) : QObject(parent) {}

ExactAnswer::~ExactAnswer() {
    for (Job& job : m_jobs) job.stop.request_stop();
    for (Job& job : m_jobs) job.future.waitForFinished();
}

void ExactAnswer::Start(const sim::RunInputs& inputs) {
    Drop();
    // m_jobs is pruned only here, so it holds the new job plus those not yet finished.
    std::erase_if(m_jobs, [](const Job& job) { return job.future.isFinished(); });

    Job job;
    // QtConcurrent::run copies its arguments, so the worker reads its own copy of inputs.
    job.future = QtConcurrent::run(
        [](QPromise<Outcome>& promise, const sim::RunInputs& run, std::stop_token stop) {
            // A job queued behind others may have been dropped before it starts.
            if (stop.stop_requested()) return;
            // The refusal alone can take a while for long wagering: it is worked out here too.
            if (std::optional<sim::Refusal> refusal = exact::CheckExact(run)) {
                promise.addResult(Outcome{std::nullopt, std::move(refusal->reason)});
                return;
            }
            promise.setProgressRange(0, kProgressSteps);
            exact::ExactProgress progress;
            progress.stop = stop;
            // Scales to 0..100 in 64-bit arithmetic. For example, 30 of 120 steps gives 30 * 100 /
            // 120 = 25.
            progress.report = [&promise](std::int64_t done, std::int64_t total) {
                if (total > 0) promise.setProgressValue(static_cast<int>(done * kProgressSteps / total));
            };
            try {
                // A computed result carries an empty refusal.
                promise.addResult(Outcome{exact::ComputeExact(run, &progress), {}});
            } catch (const exact::ExactCancelled&) {
                // A newer run took its place: nothing to hand back.
            } catch (const exact::ExactTooLarge& tooLarge) {
                promise.addResult(Outcome{std::nullopt, tooLarge.what()});
            } catch (const std::bad_alloc&) {
                // Running out of memory becomes a refusal rather than ending the program.
                promise.addResult(Outcome{std::nullopt, "the walk needs more memory than this computer has"});
            }
        },
        inputs, job.stop.get_token());

    // Each job gets a fresh watcher. Drop disconnects and deletes the old one, so a dropped job's
    // signals never reach OnFinished or OnProgress.
    m_watcher = new QFutureWatcher<Outcome>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, &ExactAnswer::OnFinished);
    connect(m_watcher, &QFutureWatcherBase::progressValueChanged, this, &ExactAnswer::OnProgress);
    m_watcher->setFuture(job.future);
    m_jobs.push_back(std::move(job));
    // The state is set only after the job is queued, so changed reports kComputing at 0 percent.
    m_inputs = inputs;
    m_state = State::kComputing;
    emit changed();
}

int ExactAnswer::Running() const {
    return static_cast<int>(
        std::count_if(m_jobs.begin(), m_jobs.end(), [](const Job& job) { return !job.future.isFinished(); }));
}

void ExactAnswer::Drop() {
    // Only the newest job is asked to stop, because older ones were asked when they were dropped.
    if (!m_jobs.empty()) m_jobs.back().stop.request_stop();
    if (m_watcher != nullptr) {
        m_watcher->disconnect(this);
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    // changed fires only if there was something to drop, so dropping an empty answer is silent.
    const bool had = m_state != State::kNone;
    m_state = State::kNone;
    m_result.reset();
    m_refusal.clear();
    m_percent = 0;
    if (had) emit changed();
}

// Progress arriving after the answer has left kComputing is ignored.
void ExactAnswer::OnProgress(int value) {
    if (m_state != State::kComputing) return;
    m_percent = std::clamp(value, 0, kProgressSteps);
    emit changed();
}

void ExactAnswer::OnFinished() {
    // m_watcher is null once the answer has been dropped.
    if (m_watcher == nullptr) return;
    // A job that ends with nothing to hand back, and was not dropped, failed.
    Outcome outcome = m_watcher->future().resultCount() > 0
                          ? m_watcher->future().result()
                          : Outcome{std::nullopt, "the exact answer stopped without a result"};
    if (outcome.result) {
        m_result = std::move(outcome.result);
        m_state = State::kReady;
    } else {
        m_refusal = std::move(outcome.refusal);
        m_state = State::kRefused;
    }
    // A finished answer always reads 100, refused or not.
    m_percent = kProgressSteps;
    emit changed();
}

}  // namespace dravolin::ui
