#pragma once

// The numbers of the video-poker solver.

#include <cstddef>
#include <cstdint>

namespace dravolin::videopoker {

inline constexpr int kRanks = 13;
inline constexpr int kSuits = 4;
inline constexpr int kCards = 52;
inline constexpr int kHandCards = 5;

// The ways to hold some of five cards: bit i of a hold keeps card i.
inline constexpr int kHolds = 32;

// C(52,5): the deals of one round.
inline constexpr std::uint64_t kDeals = 2'598'960;

// Every hold's draws counted over one denominator: 7,669,695, the lcm of C(47,k) for k = 0..5,
// is 5 * C(47,5). A deal's final hands then add up to it, and all deals' to kFinalHands.
inline constexpr std::uint64_t kDrawsPerDeal = 7'669'695;
inline constexpr std::uint64_t kFinalHands = kDeals * kDrawsPerDeal;  // 19,933,230,517,200

// A schedule's lines, and one class more for the hands that pay nothing: a final hand's class
// fits one lane of sixteen.
inline constexpr std::size_t kMaxLines = 15;

// A line pays at most 100,000 times the stake, kept in hundredths.
inline constexpr std::int64_t kMaxPayCents = 10'000'000;

}  // namespace dravolin::videopoker
