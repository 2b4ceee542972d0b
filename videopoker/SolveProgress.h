#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <stop_token>

namespace dravolin::videopoker {

// Reports the progress of a solve and lets its caller stop it.
struct SolveProgress {
    // Called on the caller's thread now and then, with the work done so far and the whole.
    std::function<void(std::int64_t done, std::int64_t total)> report;
    // When stop is requested, the solve is abandoned with SolveCancelled.
    std::stop_token stop;
};

struct SolveCancelled : std::runtime_error {
    SolveCancelled() : std::runtime_error("the video-poker solve was stopped") {}
};

}  // namespace dravolin::videopoker
