#include "videopoker/DrawTables.h"

#include "videopoker/HandClassifier.h"

#include <algorithm>
#include <bit>

namespace dravolin::videopoker {
namespace {

// C(n, k) for every n of a deck and k of a hand.
struct Binomials {
    std::uint32_t c[kCards + 1][kHandCards + 2] = {};
};

constexpr Binomials MakeBinomials() {
    Binomials b;
    for (int n = 0; n <= kCards; ++n) {
        b.c[n][0] = 1;
        for (int k = 1; k <= kHandCards + 1; ++k) b.c[n][k] = n == 0 ? 0 : b.c[n - 1][k - 1] + b.c[n - 1][k];
    }
    return b;
}

constexpr Binomials kBinomials = MakeBinomials();

std::uint32_t Choose(int n, int k) { return kBinomials.c[n][k]; }

// Sets of k cards are numbered in colex order: c0 < c1 < ... is sum C(c_i, i + 1).

// The k cards, ascending, of the set numbered `index`.
void Unrank(std::uint32_t index, int k, Card* cards) {
    for (int i = k; i >= 1; --i) {
        int c = i - 1;
        while (Choose(c + 1, i) <= index) ++c;
        cards[i - 1] = static_cast<Card>(c);
        index -= Choose(c, i);
    }
}

// The set numbered one more.
void NextSet(int k, Card* cards) {
    for (int i = 0; i < k; ++i) {
        const int limit = i + 1 < k ? cards[i + 1] : kCards;
        if (cards[i] + 1 < limit) {
            ++cards[i];
            for (int j = 0; j < i; ++j) cards[j] = static_cast<Card>(j);
            return;
        }
    }
}

// Calls visit(index) with the number of the set of k + 1 cards that `set` (k cards ascending)
// makes with each card it lacks.
template <class Visit>
void ForEachWithOneMore(const Card* set, int k, Visit visit) {
    // base[p]: the set's share of the number when the new card comes in at place p.
    std::array<std::uint32_t, kHandCards + 1> base{};
    for (int i = 0; i < k; ++i) base[0] += Choose(set[i], i + 2);
    for (int p = 1; p <= k; ++p) base[p] = base[p - 1] - Choose(set[p - 1], p + 1) + Choose(set[p - 1], p);
    int card = 0;
    for (int p = 0; p <= k; ++p) {
        const int limit = p < k ? set[p] : kCards;
        for (; card < limit; ++card) visit(base[p] + Choose(card, p + 1));
        ++card;
    }
}

// Units of work per item of each loop, roughly in proportion to its time.
constexpr std::int64_t kHandUnits = 1;
constexpr std::int64_t kFourUnits = 16;
constexpr std::int64_t kThreeUnits = 16;

constexpr std::size_t kFourSets = 270'725;
constexpr std::size_t kThreeSets = 22'100;
constexpr std::size_t kTwoSets = 1'326;

// Each hand holding k cards holds 5 - k sets of k + 1 of them: the sum over the larger sets
// counts it that often.
template <class To, class From>
void Fold(const std::vector<std::array<From, kClassLanes>>& from, std::vector<std::array<To, kClassLanes>>& to, int k,
          std::size_t begin, std::size_t end) {
    std::array<Card, kHandCards> set{};
    Unrank(static_cast<std::uint32_t>(begin), k, set.data());
    const auto times = static_cast<std::uint32_t>(kHandCards - k);
    for (std::size_t s = begin; s < end; ++s, NextSet(k, set.data())) {
        std::array<std::uint32_t, kClassLanes> sum{};
        ForEachWithOneMore(set.data(), k, [&](std::uint32_t index) {
            for (int lane = 0; lane < kClassLanes; ++lane) sum[lane] += from[index][lane];
        });
        for (int lane = 0; lane < kClassLanes; ++lane) to[s][lane] = static_cast<To>(sum[lane] / times);
    }
}

}  // namespace

DrawTables::DrawTables(const PaySchedule& schedule, Work& work) { Build(schedule, work); }

DrawTables::DrawTables(const PaySchedule& schedule) {
    Work work(nullptr, 0, WorkUnits());
    Build(schedule, work);
}

std::int64_t DrawTables::WorkUnits() {
    return static_cast<std::int64_t>(kDeals) * kHandUnits + static_cast<std::int64_t>(kFourSets) * kFourUnits +
           static_cast<std::int64_t>(kThreeSets) * kThreeUnits;
}

void DrawTables::Build(const PaySchedule& schedule, Work& work) {
    const HandClassifier classifier(schedule);
    m_classOfHand.resize(kDeals);
    work.For(kDeals, 1 << 15, kHandUnits, [&](std::size_t begin, std::size_t end, unsigned) {
        FiveCards hand{};
        Unrank(static_cast<std::uint32_t>(begin), kHandCards, hand.data());
        for (std::size_t h = begin; h < end; ++h, NextSet(kHandCards, hand.data())) {
            m_classOfHand[h] = static_cast<std::uint8_t>(classifier.ClassOf(hand.data()));
        }
    });

    m_fours.resize(kFourSets);
    work.For(kFourSets, 1 << 12, kFourUnits, [&](std::size_t begin, std::size_t end, unsigned) {
        std::array<Card, 4> set{};
        Unrank(static_cast<std::uint32_t>(begin), 4, set.data());
        for (std::size_t s = begin; s < end; ++s, NextSet(4, set.data())) {
            Row<std::uint8_t> row{};
            ForEachWithOneMore(set.data(), 4, [&](std::uint32_t hand) { ++row[m_classOfHand[hand]]; });
            m_fours[s] = row;
        }
    });

    m_threes.resize(kThreeSets);
    work.For(kThreeSets, 1 << 10, kThreeUnits,
             [&](std::size_t begin, std::size_t end, unsigned) { Fold(m_fours, m_threes, 3, begin, end); });
    m_twos.resize(kTwoSets);
    Fold(m_threes, m_twos, 2, 0, kTwoSets);
    m_ones.resize(kCards);
    Fold(m_twos, m_ones, 1, 0, kCards);
    std::vector<Row<std::uint32_t>> none(1);
    Fold(m_ones, none, 0, 0, 1);
    m_none = none[0];
}

void DrawTables::CountsOfSorted(const Card* sorted, HoldCounts& counts) const {
    std::array<std::uint32_t, kHolds> index{};
    for (unsigned hold = 1; hold < kHolds; ++hold) {
        const int top = std::bit_width(hold) - 1;
        index[hold] = index[hold & ~(1u << top)] + Choose(sorted[top], std::popcount(hold));
    }
    const auto widen = [](const auto& row, ClassCounts& to) {
        for (int lane = 0; lane < kClassLanes; ++lane) to[lane] = static_cast<std::int32_t>(row[lane]);
    };
    for (unsigned hold = 0; hold < kHolds; ++hold) {
        const std::uint32_t at = index[hold];
        switch (std::popcount(hold)) {
        case 0: widen(m_none, counts[hold]); break;
        case 1: widen(m_ones[at], counts[hold]); break;
        case 2: widen(m_twos[at], counts[hold]); break;
        case 3: widen(m_threes[at], counts[hold]); break;
        case 4: widen(m_fours[at], counts[hold]); break;
        default:
            counts[hold] = {};
            counts[hold][m_classOfHand[at]] = 1;
            break;
        }
    }
    // Hands holding the kept cards and none of those thrown away: inclusion-exclusion over each
    // thrown card in turn.
    for (unsigned card = 1; card < kHolds; card <<= 1) {
        for (unsigned hold = 0; hold < kHolds; ++hold) {
            if ((hold & card) != 0) continue;
            for (int lane = 0; lane < kClassLanes; ++lane) counts[hold][lane] -= counts[hold | card][lane];
        }
    }
}

HoldCounts DrawTables::Counts(const FiveCards& deal) const {
    std::array<int, kHandCards> order{0, 1, 2, 3, 4};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return deal[a] < deal[b]; });
    std::array<Card, kHandCards> sorted{};
    for (int i = 0; i < kHandCards; ++i) sorted[i] = deal[order[i]];
    HoldCounts bySorted;
    CountsOfSorted(sorted.data(), bySorted);
    HoldCounts counts;
    for (unsigned hold = 0; hold < kHolds; ++hold) {
        unsigned place = 0;
        for (int i = 0; i < kHandCards; ++i) place |= (hold >> order[i] & 1u) << i;
        counts[hold] = bySorted[place];
    }
    return counts;
}

}  // namespace dravolin::videopoker
