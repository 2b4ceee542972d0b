#pragma once

// The numbers of the slot model, in one place.

#include <cstdint>

namespace dravolin::slot {

// A slot returns from half the stake to all of it.
inline constexpr double kMinReturnPercent = 50.0;
inline constexpr double kMaxReturnPercent = 100.0;

// The max win, in hundredths of the stake: above 3x, so that two prizes lie above 2x for the
// tail to spread over, and up to 1,000,000x.
inline constexpr std::int64_t kMaxWinFloorCents = 300;
inline constexpr std::int64_t kMaxWinCapCents = 100'000'000;

}  // namespace dravolin::slot
