#pragma once

#include "exact/ExactModel.h"
#include "sim/SimRecords.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace dravolin::ui {

// The exact figures of the calculator's last run, worked out on a worker thread so that the
// window never waits for them. A new run drops the answer of the one before.
class ExactAnswer : public QObject {
    Q_OBJECT

public:
    enum class State { kNone, kComputing, kReady, kRefused };

    explicit ExactAnswer(QObject* parent = nullptr);
    // Stops whatever is still being worked out and waits for it.
    ~ExactAnswer() override;

    // Starts the answer for a run of `params`, dropping any answer there was.
    void Start(const sim::SimParams& params);
    // Drops the answer, stopping it if it is still being worked out.
    void Drop();

    State GetState() const { return m_state; }
    // The figures once ready; null otherwise.
    const exact::ExactResults* Result() const { return m_result ? &*m_result : nullptr; }
    // Why the answer was refused, when it was.
    const std::string& Refusal() const { return m_refusal; }
    // How far the answer has come, 0 to 100.
    int Percent() const { return m_percent; }
    // Answers still being worked out, dropped ones included until they have stopped.
    int Running() const;

signals:
    void changed();

private:
    // What the worker hands back: the figures, or why there are none.
    struct Outcome {
        std::optional<exact::ExactResults> result;
        std::string refusal;
    };

    struct Job {
        QFuture<Outcome> future;
        std::stop_source stop;
    };

    void OnFinished();
    void OnProgress(int value);

    State m_state = State::kNone;
    std::optional<exact::ExactResults> m_result;
    std::string m_refusal;
    int m_percent = 0;
    QFutureWatcher<Outcome>* m_watcher = nullptr;  // of the current job
    std::vector<Job> m_jobs;                        // every job that may still run
};

}  // namespace dravolin::ui
