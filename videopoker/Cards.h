#pragma once

#include "videopoker/PaySchedule.h"
#include "videopoker/constants.h"

#include <array>
#include <cstdint>

namespace dravolin::videopoker {

// A card as suit * 13 + rank: 0 is the deuce of the first suit, 51 the ace of the last.
using Card = std::uint8_t;

// Five cards: a deal, or a final hand.
using FiveCards = std::array<Card, kHandCards>;

constexpr Card MakeCard(Rank rank, int suit) { return static_cast<Card>(suit * kRanks + static_cast<int>(rank)); }
constexpr int RankOf(Card card) { return card % kRanks; }
constexpr int SuitOf(Card card) { return card / kRanks; }

}  // namespace dravolin::videopoker
