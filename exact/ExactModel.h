#pragma once

#include "exact/ExactResults.h"
#include "sim/OfferTerms.h"
#include "sim/Refusal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>

namespace dravolin::exact {

// Reports the progress of a long exact answer and lets its caller stop it.
struct ExactProgress {
    // Called now and then with the walk's rounds done so far and the rounds it will take.
    std::function<void(std::int64_t done, std::int64_t total)> report;
    // When stop is requested, the answer is abandoned with ExactCancelled.
    std::stop_token stop;
};

struct ExactCancelled : std::runtime_error {
    ExactCancelled() : std::runtime_error("the exact answer was stopped") {}
};

// Why an exact answer for `inputs` is refused (impractical time), or nullopt.
// Precondition: CheckTerms(inputs) passes.
std::optional<sim::Refusal> CheckExact(const sim::RunInputs& inputs);

// The exact figures of a run of `inputs`. With `simulationCount` 0 or below, the figures are
// what such a run leaves: not-a-number or negative-zero shares and an average win of 0.
// Preconditions: CheckTerms and CheckExact pass.
ExactResults ComputeExact(const sim::RunInputs& inputs, const ExactProgress* progress = nullptr);

}  // namespace dravolin::exact
