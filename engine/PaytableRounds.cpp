#include "engine/PaytableRounds.h"

#include "sim/Game.h"

namespace dravolin::engine {
PaytableTable::PaytableTable(const RunRequest& request)
    : params(request.inputs.params), thresholds(sim::DrawThresholds(request.inputs.game)),
      switching(request.inputs.params) {
    for (const sim::Outcome& outcome : request.inputs.game.outcomes) gains.push_back(outcome.returnsCents - 100);
}

ReferenceDraws::ReferenceDraws(const PaytableTable& table, std::uint32_t seed) : m_table(table) { m_random.Seed(seed); }

FastDraws::FastDraws(const PaytableTable& table, std::uint32_t seed)
    : m_table(table),
      // The states of a round's two draws advance apart, so neither waits on the other.
      m_first(seed * sim::SimRandom::kMultiplier + sim::SimRandom::kIncrement),
      m_second(m_first * sim::SimRandom::kMultiplier + sim::SimRandom::kIncrement) {
    constexpr int shift = sim::kOutcomeDrawBits - kSliceBits;
    for (std::uint32_t slice = 0; slice < (1u << kSliceBits); ++slice) {
        const std::uint32_t first = slice << shift;
        const std::uint32_t last = first + ((1u << shift) - 1);
        const auto low = static_cast<std::uint8_t>(sim::OutcomeOfDraw(first, table.thresholds));
        m_firstOutcome[slice] = low;
        m_single[slice] = sim::OutcomeOfDraw(last, table.thresholds) == low;
    }
}

}  // namespace dravolin::engine
