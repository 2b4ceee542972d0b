#pragma once

#include "sim/Game.h"
#include "videopoker/PaySchedule.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <optional>
#include <stop_token>
#include <vector>

namespace dravolin::ui {

// A pay schedule's game under optimal play, solved on a worker thread so that the window never
// waits for it. A new start drops the solve before it: only the last one started is shown.
class MachineSolve : public QObject {
    Q_OBJECT

public:
    enum class State { kNone, kSolving, kReady };

    explicit MachineSolve(QObject* parent = nullptr);
    // Stops whatever is still being solved and waits for it.
    ~MachineSolve() override;

    // Starts solving `schedule`, dropping any solve there was. Precondition: CheckSchedule passes.
    void Start(const videopoker::PaySchedule& schedule);
    // Drops the solve, stopping it if it still runs.
    void Drop();

    State GetState() const { return m_state; }
    // What is solved, or being solved; meaningful unless the state is kNone.
    const videopoker::PaySchedule& Schedule() const { return m_schedule; }
    // The game once ready, unnamed; null otherwise.
    const sim::Game* Game() const { return m_game ? &*m_game : nullptr; }
    // How far the solve has come, 0 to 100.
    int Percent() const { return m_percent; }
    // Solves still running, dropped ones included until they have stopped.
    int Running() const;

signals:
    void changed();

private:
    struct Job {
        QFuture<sim::Game> future;
        std::stop_source stop;
    };

    void OnFinished();
    void OnProgress(int value);

    State m_state = State::kNone;
    videopoker::PaySchedule m_schedule;
    std::optional<sim::Game> m_game;
    int m_percent = 0;
    QFutureWatcher<sim::Game>* m_watcher = nullptr;  // of the current job
    std::vector<Job> m_jobs;                         // every job that may still run
};

}  // namespace dravolin::ui
