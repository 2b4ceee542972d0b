#pragma once

// A paytable game's rounds: money in cents, two draws a round, the round's outcome the first
// whose threshold lies above the draw.

#include "engine/Account.h"
#include "engine/RunRequest.h"
#include "sim/GameKinds.h"
#include "sim/RunRules.h"
#include "sim/SimRandom.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dravolin::engine {

// What every player of a run shares: the outcomes' gains per dollar bet, the switch, the draw.
struct PaytableTable {
    PaytableTable(const RunRequest& request);

    const sim::SimParams& params;
    std::vector<std::uint32_t> thresholds;
    std::vector<std::int64_t> gains;  // cents a dollar of stake gains, stake taken back
    sim::PaytableSwitch switching;
};

// A round's outcome as the rules draw it: two generator words, the high one first.
class ReferenceDraws {
public:
    ReferenceDraws(const PaytableTable& table, std::uint32_t seed);

    std::size_t operator()() { return operator()(m_table.thresholds); }

    // An outcome of another game, drawn the same way from the same generator.
    std::size_t operator()(const std::vector<std::uint32_t>& thresholds) {
        const auto high = static_cast<std::uint32_t>(m_random.Draw());
        const auto low = static_cast<std::uint32_t>(m_random.Draw());
        return sim::OutcomeOfDraw(high * sim::kDrawCount + low, thresholds);
    }

private:
    const PaytableTable& m_table;
    sim::SimRandom m_random;
};

// The same outcomes, bit for bit: the draws made on two interleaved chains of the generator and
// the outcomes looked up by table.
class FastDraws {
public:
    FastDraws(const PaytableTable& table, std::uint32_t seed);

    std::size_t operator()() {
        const std::uint32_t u = ((m_first >> 16) & 0x7FFFu) << 15 | ((m_second >> 16) & 0x7FFFu);
        m_first = m_first * kTwoStepsA + kTwoStepsC;
        m_second = m_second * kTwoStepsA + kTwoStepsC;
        const std::uint32_t slice = u >> (sim::kOutcomeDrawBits - kSliceBits);
        std::size_t k = m_firstOutcome[slice];
        if (m_single[slice]) return k;
        while (u >= m_table.thresholds[k]) ++k;
        return k;
    }

private:
    static constexpr int kSliceBits = 12;
    // The generator's states two steps apart: x -> a x + c taken twice.
    static constexpr std::uint32_t kTwoStepsA = sim::SimRandom::kMultiplier * sim::SimRandom::kMultiplier;
    static constexpr std::uint32_t kTwoStepsC =
        sim::SimRandom::kMultiplier * sim::SimRandom::kIncrement + sim::SimRandom::kIncrement;

    const PaytableTable& m_table;
    std::uint32_t m_first;
    std::uint32_t m_second;
    // The outcome of each 30-bit draw by its top bits: most slices of the draws hold one outcome,
    // the others start the search at the first they hold.
    std::uint8_t m_firstOutcome[1u << kSliceBits];
    bool m_single[1u << kSliceBits];
};

template <class Draws>
class PaytableRounds {
public:
    using Kind = sim::PaytableKind;

    PaytableRounds(const RunRequest& request, const sim::SimResults&)
        : m_table(request), m_draws(m_table, request.seed), m_stop(request.checkStop) {}

    // One player's rounds from `start` cents, at most `rounds` of them and at most `allowed`
    // before the deadline, switching bets where the switch rule says.
    PlayerEnding Play(std::int64_t start, std::int64_t rounds, std::int64_t allowed) {
        const PaytableTable& t = m_table;
        PlayerEnding end{start, 0, 0, false};
        std::int64_t bet = t.params.bet;
        std::int64_t limit = rounds;
        while (end.played < limit && end.played < allowed && end.balance >= bet * 100) {
            m_stop.Round();
            end.balance += bet * t.gains[m_draws()];
            if (!end.switched && t.switching.SwitchesAt(end.balance)) {
                end.switched = true;
                end.playedAtBet = end.played + 1;
                bet = t.params.newBet;
                limit = end.played + 1 + sim::PaytableFurther(t.params.bet, t.params.newBet, rounds, end.played);
            }
            ++end.played;
        }
        if (!end.switched) end.playedAtBet = end.played;
        end.expired = end.played == allowed && end.played < limit && end.balance >= bet * 100;
        return end;
    }

    // What `spins` free spins win, in cents: each an outcome of `thresholds`, bringing its `cents`.
    std::int64_t Spins(std::uint32_t spins, const std::vector<std::uint32_t>& thresholds,
                       const std::vector<std::int64_t>& cents) {
        std::int64_t won = 0;
        for (std::uint32_t k = 0; k < spins; ++k) {
            m_stop.Round();
            won += cents[m_draws(thresholds)];
        }
        return won;
    }

    // A parachute bonus's cash round at `cashBet`.
    Kind::Money CashRound(Kind::Money balance, std::uint32_t cashBet) {
        m_stop.Round();
        return balance + std::int64_t{cashBet} * m_table.gains[m_draws()];
    }

private:
    PaytableTable m_table;
    Draws m_draws;
    StopCheckEvery m_stop;
};

}  // namespace dravolin::engine
