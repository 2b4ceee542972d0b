#pragma once

#include "videopoker/Cards.h"
#include "videopoker/PaySchedule.h"
#include "videopoker/Work.h"
#include "videopoker/constants.h"

#include <array>
#include <cstdint>
#include <vector>

namespace dravolin::videopoker {

// A final hand's class: the index of the line that pays it, or the number of lines for none.
// One lane per class; the lanes past the last class stay 0.
inline constexpr int kClassLanes = static_cast<int>(kMaxLines) + 1;

using ClassCounts = std::array<std::int32_t, kClassLanes>;

// Bit i of a hold keeps card i of the deal.
using HoldCounts = std::array<ClassCounts, kHolds>;

// For every set of 0 to 5 cards, how many five-card hands holding it fall in each class. A hold's
// draws are then counted by inclusion-exclusion over the cards thrown away, never drawn one by one.
class DrawTables {
public:
    // The tables of `schedule`, built on `work`'s threads. Precondition: CheckSchedule passes.
    DrawTables(const PaySchedule& schedule, Work& work);

    // The same on every core, without progress.
    explicit DrawTables(const PaySchedule& schedule);

    // The units of work the building counts on its Work.
    static std::int64_t WorkUnits();

    // The class of each final hand of each hold of `deal`: counts out of the C(47, 5 - held) draws.
    HoldCounts Counts(const FiveCards& deal) const;

    // The same for five cards in ascending order, into `counts`.
    void CountsOfSorted(const Card* sorted, HoldCounts& counts) const;

private:
    template <class Lane>
    using Row = std::array<Lane, kClassLanes>;

    void Build(const PaySchedule& schedule, Work& work);

    std::vector<std::uint8_t> m_classOfHand;  // by the hand's colex index
    std::vector<Row<std::uint8_t>> m_fours;   // at most 48 hands hold four cards
    std::vector<Row<std::uint16_t>> m_threes;
    std::vector<Row<std::uint16_t>> m_twos;
    std::vector<Row<std::uint32_t>> m_ones;
    Row<std::uint32_t> m_none{};
};

}  // namespace dravolin::videopoker
