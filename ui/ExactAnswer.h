#pragma once

#include "exact/ExactModel.h"
#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"
#include "sim/TermsCheck.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace dravolin::ui {

// The exact figures of a run, worked out on a worker thread so that the window never waits for
// them. A new start drops the answer of the one before: only the last one started is shown.
class ExactAnswer : public QObject {
    Q_OBJECT

public:
    enum class State { kNone, kComputing, kReady, kRefused };

    explicit ExactAnswer(QObject* parent = nullptr);
    // Stops whatever is still being worked out and waits for it.
    ~ExactAnswer() override;

    // Starts the answer for a run of `inputs`, dropping any answer there was.
    // Precondition: sim::CheckTerms(inputs) passes.
    void Start(const sim::RunInputs& inputs);
    // The calculator's own run: the even game, no terms.
    void Start(const sim::SimParams& params) { Start(sim::RunInputs{params}); }
    // Drops the answer, stopping it if it is still being worked out.
    void Drop();

    State GetState() const { return m_state; }
    // What the answer is, or is being worked out, for; meaningful unless the state is kNone.
    const sim::RunInputs& Inputs() const { return m_inputs; }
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
    sim::RunInputs m_inputs;
    std::optional<exact::ExactResults> m_result;
    std::string m_refusal;
    int m_percent = 0;
    QFutureWatcher<Outcome>* m_watcher = nullptr;  // of the current job
    std::vector<Job> m_jobs;                       // every job that may still run
};

}  // namespace dravolin::ui
