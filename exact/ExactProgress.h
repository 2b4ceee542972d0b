#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <stop_token>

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

// Thrown when a walk would hold more than the memory an exact answer may take; its message says
// which input to lower.
struct ExactTooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace dravolin::exact
