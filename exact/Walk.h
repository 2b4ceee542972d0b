#pragma once

#include "exact/Band.h"
#include "exact/BlockWalk.h"
#include "exact/ExactResults.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dravolin::exact {

// Where a walk's players stopped: the first balance at or below 0, or the wrapped value of
// the first one above 2,147,483,647. Each is a single lattice point.
struct Absorbed {
    std::int32_t balance = 0;
    double mass = 0.0;
};

// The balance distribution of players betting a fixed step, with the run's stops. It also
// counts the rounds its players play: the mass in play before each round.
class Walk {
public:
    // `step` 1..2^31; `up` is the chance that a round adds the step.
    Walk(std::int64_t step, double up)
        : m_step(step), m_up(up), m_down(1.0 - up), m_bands{Band(2 * step), Band(2 * step)} {}

    void Add(std::int64_t balance, double mass) {
        m_alive += mass;
        for (Band& band : m_bands) {
            if (!band.Empty() && band.Fits(balance)) return band.Add(balance, mass);
        }
        for (Band& band : m_bands) {
            if (band.Empty()) return band.Add(balance, mass);
        }
    }

    double Take(std::int64_t balance) {
        const double mass = m_bands[0].Take(balance) + m_bands[1].Take(balance);
        m_alive -= mass;
        return mass;
    }

    // One round, with the players who stop taken out of the bands.
    void Step() {
        m_rounds += m_alive;
        for (Band& band : m_bands) {
            band.Step(m_up, m_down);
            if (!band.Empty() && band.Lowest() <= 0) {
                m_low.balance = static_cast<std::int32_t>(band.Lowest());
                const double mass = band.PopLowest();
                m_low.mass += mass;
                m_alive -= mass;
            }
            if (!band.Empty() && band.Highest() > std::numeric_limits<std::int32_t>::max()) {
                // The 32-bit sum wraps negative there.
                m_high.balance = static_cast<std::int32_t>(band.Highest() - (std::int64_t{1} << 32));
                const double mass = band.PopHighest();
                m_high.mass += mass;
                m_alive -= mass;
            }
        }
    }

    // `rounds` rounds with only the stop at 0 to end them: many at once where that pays
    // (BlockWalk.h) and no balance can pass 2,147,483,647 on the way, else round by round.
    // Counts them on `meter`.
    template <class Meter>
    void Advance(std::int64_t rounds, Meter& meter) {
        if (InBlocks(rounds, [&meter](std::int64_t done) { meter.Rounds(done); })) return;
        for (std::int64_t k = 0; k < rounds && !Empty(); ++k) {
            Step();
            Trim();
            meter.Round();
        }
    }

    // As a count-down walk plays a round: the even game's players stop within it.
    void Play() { Step(); }
    void StopBelowCover() {}

    // Drops what is too small to matter at the edges of the bands.
    void Trim() {
        const double before = m_dropped;
        for (Band& band : m_bands) band.DropEdgesBelow(kExactDropThreshold, m_dropped);
        m_alive -= m_dropped - before;
    }

    bool Empty() const { return m_bands[0].Empty() && m_bands[1].Empty(); }
    double Dropped() const { return m_dropped; }

    // The expected rounds played so far, per player that ever joined.
    double Rounds() const { return m_rounds; }

    // Calls visit(balance, mass) for every final balance that holds probability.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const Band& band : m_bands) {
            for (std::size_t i = 0; i < band.Size(); ++i) {
                visit(static_cast<std::int32_t>(band.BalanceAt(i)), band.MassAt(i));
            }
        }
        for (const Absorbed& stop : {m_low, m_high}) {
            if (stop.mass != 0.0) visit(stop.balance, stop.mass);
        }
    }

private:
    // Advance's rounds at once, when they pay; false if they were not played.
    bool InBlocks(std::int64_t rounds, const BlockProgress& progress) {
        if (Empty() || rounds < kBlockLeastRounds || m_up == 0.0 || m_down == 0.0) return false;
        // Both bands on one lattice, cell c the balance base + c x step; the players at or below
        // 0 have stopped.
        std::int64_t base = std::numeric_limits<std::int64_t>::max(), highest = 0;
        for (const Band& band : m_bands) {
            if (band.Empty()) continue;
            base = std::min(base, band.Lowest());
            highest = std::max(highest, band.Highest());
        }
        for (const Band& band : m_bands) {
            if (!band.Empty() && (band.Lowest() - base) % m_step != 0) return false;
        }
        if (highest + rounds * m_step > std::numeric_limits<std::int32_t>::max()) return false;
        DenseCells cells{0, std::vector<double>(static_cast<std::size_t>((highest - base) / m_step + 1), 0.0)};
        for (const Band& band : m_bands) {
            for (std::size_t i = 0; i < band.Size(); ++i) {
                cells.mass[static_cast<std::size_t>((band.BalanceAt(i) - base) / m_step)] += band.MassAt(i);
            }
        }
        // The first cell above 0: base >= 1, so a cell at or below 0.
        const std::int64_t cover = -((base - 1) / m_step);
        const BlockRequest request{{{{-1, m_down}, {1, m_up}}, cover}, rounds, progress};
        if (!BlockAdvancePays(request, cells)) return false;
        const BlockRounds block = BlockAdvance(request, cells);
        m_bands[0] = Band(2 * m_step);
        m_bands[1] = Band(2 * m_step);
        m_alive = 0.0;
        for (std::size_t i = 0; i < cells.mass.size(); ++i) {
            if (cells.mass[i] != 0.0) Add(base + (cells.lowest + static_cast<std::int64_t>(i)) * m_step, cells.mass[i]);
        }
        for (const auto& [cell, mass] : block.stopped) {
            m_low.balance = static_cast<std::int32_t>(base + cell * m_step);
            m_low.mass += mass;
        }
        m_rounds += block.rounds;
        m_dropped += block.dropped;
        return true;
    }

    std::int64_t m_step;
    double m_up;
    double m_down;
    Band m_bands[2];
    Absorbed m_low;
    Absorbed m_high;
    double m_dropped = 0.0;
    double m_alive = 0.0;
    double m_rounds = 0.0;
};

}  // namespace dravolin::exact
