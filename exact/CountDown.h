#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace dravolin::exact {

// Players who join a walk with a number of rounds to go that falls as they join (switched
// players, or a parachute bonus's players as their cash runs out): one walk counting down the
// rounds left serves them all. `afterStep(remaining)` runs after each round, with the rounds
// then left, before the players who cannot cover the bet stop. `Walk` is a LatticeWalk or the
// even game's Walk; `Meter` counts the rounds.
template <class Walk, class Meter>
class CountDown {
    // Nothing to do after a round: the rounds between joins can be walked many at once.
    struct NoAfterStep {
        void operator()(std::int64_t) const {}
    };

public:
    CountDown(Walk walk, Meter& meter) : m_walk(std::move(walk)), m_meter(meter) {}

    template <class AfterStep>
    void Join(std::int64_t rounds, const std::vector<std::pair<std::int64_t, double>>& cells, AfterStep&& afterStep) {
        if (m_remaining >= 0) Advance(m_remaining - rounds, afterStep);
        m_remaining = rounds;
        for (const auto& [cell, mass] : cells) m_walk.Add(cell, mass);
    }

    void Join(std::int64_t rounds, const std::vector<std::pair<std::int64_t, double>>& cells) {
        Join(rounds, cells, NoAfterStep{});
    }

    // Plays `rounds` rounds whatever the count says: a walk carried on for players who owe more.
    void Advance(std::int64_t rounds) {
        const NoAfterStep nothing;
        Advance(rounds, nothing);
    }

    template <class AfterStep>
    const Walk& Finish(AfterStep&& afterStep) {
        Advance(std::max<std::int64_t>(m_remaining, 0), afterStep);
        m_remaining = 0;
        return m_walk;
    }

    const Walk& Finish() { return Finish(NoAfterStep{}); }

    Walk& Players() { return m_walk; }
    const Walk& Players() const { return m_walk; }

private:
    template <class AfterStep>
    void Advance(std::int64_t rounds, AfterStep& afterStep) {
        if constexpr (std::is_same_v<std::remove_const_t<AfterStep>, NoAfterStep>) {
            m_walk.Advance(rounds, m_meter);
            return;
        }
        for (std::int64_t k = 0; k < rounds && !m_walk.Empty(); ++k) {
            m_walk.Play();
            afterStep(m_remaining - k - 1);
            m_walk.StopBelowCover();
            m_walk.Trim();
            m_meter.Round();
        }
    }

    Walk m_walk;
    Meter& m_meter;
    std::int64_t m_remaining = -1;  // -1: nobody has joined yet
};

}  // namespace dravolin::exact
