#pragma once

#include "output/RunOutput.h"
#include "ui/RunNotifier.h"

#include <optional>

namespace dravolin::ui {

// The calculator as the windows beside it see it: its last run, and news of its runs.
class RunSource {
public:
    // The last finished run: its inputs, seed, results and what it gathered; none before the first.
    virtual const std::optional<output::RunOutput>& LastRun() const = 0;
    // Tells when a run starts and when it has finished.
    virtual RunNotifier& Runs() = 0;

protected:
    ~RunSource() = default;
};

}  // namespace dravolin::ui
