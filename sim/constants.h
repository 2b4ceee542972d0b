#pragma once

#include <cstdint>

namespace dravolin::sim {

// Histogram counters 0..37 are bands of `histogramGap` dollars; counter 38 holds the rest.
inline constexpr int kHistogramBuckets = 39;
inline constexpr int kLastBucket = kHistogramBuckets - 1;

// The progress hook runs at every simulation index that is a multiple of this.
inline constexpr std::int32_t kProgressInterval = 100;

// Above this many prepared rounds, the second half of a run plays one round more.
inline constexpr std::int32_t kHalfwayRoundsThreshold = 50;

// Draws are 15-bit: 0..kDrawMax.
inline constexpr std::int32_t kDrawMax = 32767;
inline constexpr std::int32_t kDrawCount = kDrawMax + 1;
// The double nearest to 1 / 32767: a draw r becomes r * kDrawScale, and 32767 gives 1.0.
inline constexpr double kDrawScale = 1.0 / 32767.0;

inline constexpr std::uint32_t kDefaultHistogramGap = 25;

// Field values a fresh calculator shows.
inline constexpr std::uint32_t kDefaultDeposit = 100;
inline constexpr std::uint32_t kDefaultBonus = 100;
inline constexpr double kDefaultHouseEdge = 0.5;
inline constexpr std::uint32_t kDefaultWagerMultiple = 30;
inline constexpr std::uint32_t kDefaultBet = 1;
inline constexpr std::int32_t kDefaultSimulationCount = 10000;
inline constexpr std::uint32_t kDefaultRangeStart = 0;
inline constexpr std::uint32_t kDefaultRangeEnd = 100;
inline constexpr std::int32_t kBetSwitchOff = -1;

// Offer terms: every bet counts in full toward the wagering unless the offer says less.
inline constexpr std::uint32_t kFullContribution = 100;
inline constexpr std::uint32_t kNoCashoutCap = 0;
inline constexpr std::uint32_t kNoMaxBet = 0;

}  // namespace dravolin::sim
