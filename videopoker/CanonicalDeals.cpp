#include "videopoker/CanonicalDeals.h"

#include <array>
#include <bit>

namespace dravolin::videopoker {
namespace {

using SuitRanks = std::array<std::uint16_t, kSuits>;

// A deal is its four suits' rank sets; relabelling the suits permutes them, so a class is the
// sets in order, the first the largest as a number.
std::vector<CanonicalDeal> MakeCanonicalDeals() {
    std::array<std::vector<std::uint16_t>, kHandCards + 1> setsOfSize;
    for (unsigned bits = 0; bits < (1u << kRanks); ++bits) {
        if (std::popcount(bits) <= kHandCards)
            setsOfSize[std::popcount(bits)].push_back(static_cast<std::uint16_t>(bits));
    }
    std::vector<CanonicalDeal> deals;
    SuitRanks suits{};
    const auto emit = [&] {
        CanonicalDeal deal{};
        int at = 0;
        for (int suit = 0; suit < kSuits; ++suit) {
            for (int rank = 0; rank < kRanks; ++rank) {
                if ((suits[suit] >> rank & 1) != 0) deal.cards[at++] = MakeCard(static_cast<Rank>(rank), suit);
            }
        }
        int ways = 24;
        for (int i = 0; i < kSuits;) {
            int j = i;
            while (j < kSuits && suits[j] == suits[i]) ++j;
            for (int k = 2; k <= j - i; ++k) ways /= k;
            i = j;
        }
        deal.ways = static_cast<std::uint8_t>(ways);
        deals.push_back(deal);
    };
    const auto place = [&](auto& self, int suit, int cardsLeft, unsigned most) -> void {
        if (suit == kSuits - 1) {
            for (const std::uint16_t bits : setsOfSize[cardsLeft]) {
                if (bits > most) break;
                suits[suit] = bits;
                emit();
            }
            return;
        }
        for (int size = 0; size <= cardsLeft; ++size) {
            for (const std::uint16_t bits : setsOfSize[size]) {
                if (bits > most) break;
                suits[suit] = bits;
                self(self, suit + 1, cardsLeft - size, bits);
            }
        }
    };
    place(place, 0, kHandCards, (1u << kRanks) - 1);
    return deals;
}

}  // namespace

const std::vector<CanonicalDeal>& CanonicalDeals() {
    static const std::vector<CanonicalDeal> deals = MakeCanonicalDeals();
    return deals;
}

}  // namespace dravolin::videopoker
