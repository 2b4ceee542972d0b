#pragma once

// The numbers of the slot model, in one place: what the figures may be, the prize ladder and
// the bounds of the family's steepness.

#include <cstdint>

namespace dravolin::slot {

// A slot returns from half the stake to all of it.
inline constexpr double kMinReturnPercent = 50.0;
inline constexpr double kMaxReturnPercent = 100.0;

// The max win, in hundredths of the stake: above 3x, so that two prizes lie above 2x for the
// tail to spread over, and up to 1,000,000x.
inline constexpr std::int64_t kMaxWinFloorCents = 300;
inline constexpr std::int64_t kMaxWinCapCents = 100'000'000;

// A spin's mean square is at most the max times the return, so no slot's SD reaches
// √(1,000,000 × 1) = 1000.
inline constexpr double kSdCap = 1000.0;

// The prizes up to 2x, each on every slot.
inline constexpr std::int64_t kSmallPrizeCents[] = {20, 50, 100, 150, 200};

// The ladder above 2x: these, then 10, 20 and 50 times each power of ten, up to the max.
inline constexpr std::int64_t kFirstTailPrizeCents[] = {300, 500};
inline constexpr std::int64_t kTailStepCents[] = {1000, 2000, 5000};

// The tail's steepness runs from 0 (every prize above 2x as likely) up to this. There the tail
// is all but 3x alone (5x is at most 1e-5 as likely), and the top prize's chance stays a
// normal double even at 1,000,000x.
inline constexpr double kMaxSteepness = 40.0;

// The small prizes' tilt, e^(tilt x), runs from this up to 0.
inline constexpr double kMinTilt = -60.0;

// Halvings of a root's bracket: far past a double's precision.
inline constexpr int kBisections = 100;

// Significant digits of a range's ends in a refusal, before more are needed to tell them apart.
inline constexpr int kRangeDigits = 4;

}  // namespace dravolin::slot
