#pragma once

#include "exact/BlockWalk.h"
#include "exact/ExactResults.h"
#include "exact/MemoryBudget.h"
#include "exact/StepCells.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace dravolin::exact {

// The balance distribution of players betting one amount on a paytable game: balances are cells
// of a lattice (cell i holds the balance i x the lattice's unit), a round moves a cell by each
// outcome's step with its chance, and players whose balance no longer covers the bet stop.
class LatticeWalk {
public:
    // One round's outcome: how many cells it moves a balance, and its chance.
    struct Move {
        std::int64_t cells;
        double chance;
    };

    // `moves` sorted by cells, none of chance 0, at least one; players stop below cell `cover`.
    LatticeWalk(std::vector<Move> moves, std::int64_t cover)
        : m_cover(cover), m_lowestMove(moves.front().cells),
          m_span(static_cast<std::size_t>(moves.back().cells - moves.front().cells)),
          m_stepOutcomes(BestStepOutcomes()) {
        for (const Move& move : moves) {
            m_moves.push_back({move.cells, move.chance});
            m_chances.push_back(move.chance);
            // out[j] reads in[j + span - (cells - lowest)].
            m_offsets.push_back(m_span - static_cast<std::size_t>(move.cells - m_lowestMove));
        }
    }

    bool Empty() const { return m_count == 0; }
    std::int64_t Lowest() const { return m_lowest; }
    std::int64_t Highest() const { return m_lowest + static_cast<std::int64_t>(m_count) - 1; }
    double Dropped() const { return m_dropped; }
    // The expected rounds played so far, per player that ever joined.
    double Rounds() const { return m_rounds; }

    void Add(std::int64_t cell, double mass) {
        if (cell < m_cover) {
            m_stopped[cell] += mass;
            return;
        }
        if (Empty()) {
            Reframe(cell, cell);
            m_lowest = cell;
            m_count = 1;
            m_cells[Position(cell)] = mass;
        } else {
            const std::int64_t low = std::min(cell, m_lowest);
            const std::int64_t high = std::max(cell, Highest());
            Reframe(low, high);
            for (std::int64_t c = low; c < m_lowest; ++c) m_cells[Position(c)] = 0.0;
            for (std::int64_t c = Highest() + 1; c <= high; ++c) m_cells[Position(c)] = 0.0;
            m_lowest = low;
            m_count = static_cast<std::size_t>(high - low + 1);
            m_cells[Position(cell)] += mass;
        }
        m_alive += mass;
    }

    // One round for everyone still playing; those who can no longer cover the bet stop.
    // `poll()` runs every few milliseconds within a wide round, and may throw to stop it.
    template <class Poll>
    void Step(Poll&& poll) {
        Play(poll);
        StopBelowCover();
    }
    void Step() {
        Step([] {});
    }

    // One round, the players still where it left them: a switch to a smaller bet looks at them
    // before those who cannot cover the bet stop.
    template <class Poll>
    void Play(Poll&& poll) {
        if (Empty()) return;
        m_rounds += m_alive;
        const std::int64_t low = m_lowest + m_lowestMove;
        const std::int64_t high = Highest() + m_lowestMove + static_cast<std::int64_t>(m_span);
        Reframe(std::min(low, m_lowest), std::max(high, Highest()));
        // The kernel reads span cells either side of the band: they must hold nothing.
        double* cells = m_cells.data();
        std::fill(cells + Position(m_lowest) - m_span, cells + Position(m_lowest), 0.0);
        std::fill(cells + Position(Highest()) + 1, cells + Position(Highest()) + 1 + m_span, 0.0);
        const std::size_t count = m_count + m_span;
        // Each cell's sum is its own: a wide band is stepped a piece at a time, the same sums.
        const std::size_t piece = std::max<std::size_t>(kPieceWork / m_chances.size() / 512, 1) * 512;
        for (std::size_t done = 0; done < count; done += piece) {
            if (done > 0) poll();
            m_stepOutcomes(cells + Position(m_lowest) - m_span + done, m_next.data() + Position(low) + done,
                           std::min(piece, count - done), m_chances.data(), m_offsets.data(), m_chances.size());
        }
        m_cells.swap(m_next);
        m_lowest = low;
        m_count = count;
    }
    void Play() {
        Play([] {});
    }

    // Those below the cover stop where they are.
    void StopBelowCover() {
        while (m_count > 0 && m_lowest < m_cover) {
            const double mass = m_cells[Position(m_lowest)];
            if (mass != 0.0) {
                m_stopped[m_lowest] += mass;
                m_alive -= mass;
            }
            ++m_lowest;
            --m_count;
        }
    }

    // `rounds` rounds for everyone still playing, with only the cover to stop them: many at once
    // where that pays (BlockWalk.h), else round by round. Counts them on `meter`.
    template <class Meter>
    void Advance(std::int64_t rounds, Meter& meter) {
        if (Empty() || rounds <= 0) return;
        if (rounds < kBlockLeastRounds) return StepRounds(rounds, meter);
        DenseCells cells{
            m_lowest, std::vector<double>(m_cells.begin() + static_cast<std::ptrdiff_t>(Position(m_lowest)),
                                          m_cells.begin() + static_cast<std::ptrdiff_t>(Position(m_lowest) + m_count))};
        const BlockRequest request{{m_moves, m_cover}, rounds, [&meter](std::int64_t done) { meter.Rounds(done); }};
        if (!BlockAdvancePays(request, cells)) return StepRounds(rounds, meter);
        const BlockRounds block = BlockAdvance(request, cells);
        for (const auto& [cell, mass] : block.stopped) m_stopped[cell] += mass;
        m_rounds += block.rounds;
        m_dropped += block.dropped;
        m_alive = 0.0;
        m_count = 0;
        if (cells.mass.empty()) return;
        Reframe(cells.lowest, cells.lowest + static_cast<std::int64_t>(cells.mass.size()) - 1);
        std::copy(cells.mass.begin(), cells.mass.end(),
                  m_cells.begin() + static_cast<std::ptrdiff_t>(Position(cells.lowest)));
        m_lowest = cells.lowest;
        m_count = cells.mass.size();
        for (double mass : cells.mass) m_alive += mass;
    }

    // Drops what is too small to matter at the band's edges.
    void Trim() {
        // Summed in locals, in the same order: the members would be stored back every cell, and a
        // wide move leaves thousands of cells to trim each round.
        double dropped = m_dropped;
        double alive = m_alive;
        const double* cells = m_cells.data();
        while (m_count > 0 && cells[Position(m_lowest)] < kExactDropThreshold) {
            const double mass = cells[Position(m_lowest)];
            dropped += mass;
            alive -= mass;
            ++m_lowest;
            --m_count;
        }
        while (m_count > 0 && cells[Position(Highest())] < kExactDropThreshold) {
            const double mass = cells[Position(Highest())];
            dropped += mass;
            alive -= mass;
            --m_count;
        }
        m_dropped = dropped;
        m_alive = alive;
    }

    // Removes and returns the players on cells from `low` to `high`, in order.
    std::vector<std::pair<std::int64_t, double>> Take(std::int64_t low, std::int64_t high) {
        std::vector<std::pair<std::int64_t, double>> taken;
        if (Empty()) return taken;
        low = std::max(low, m_lowest);
        high = std::min(high, Highest());
        for (std::int64_t c = low; c <= high; ++c) {
            double& cell = m_cells[Position(c)];
            if (cell != 0.0) {
                taken.emplace_back(c, cell);
                m_alive -= cell;
                cell = 0.0;
            }
        }
        return taken;
    }

    // Removes and returns the players who have stopped so far, by cell.
    std::vector<std::pair<std::int64_t, double>> TakeStopped() {
        std::vector<std::pair<std::int64_t, double>> stopped(m_stopped.begin(), m_stopped.end());
        m_stopped.clear();
        return stopped;
    }

    // Calls visit(cell, mass) for the players who stopped, then for those still playing.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const auto& [cell, mass] : m_stopped) {
            if (mass != 0.0) visit(cell, mass);
        }
        for (std::size_t i = 0; i < m_count; ++i) {
            const double mass = m_cells[Position(m_lowest) + i];
            if (mass != 0.0) visit(m_lowest + static_cast<std::int64_t>(i), mass);
        }
    }

private:
    // Cells times moves between polls of a wide round: a few milliseconds.
    static constexpr std::size_t kPieceWork = std::size_t{1} << 22;

    std::size_t Position(std::int64_t cell) const { return static_cast<std::size_t>(cell - m_base); }

    // Advance's rounds one at a time.
    template <class Meter>
    void StepRounds(std::int64_t rounds, Meter& meter) {
        for (std::int64_t k = 0; k < rounds && !Empty(); ++k) {
            Step([&meter] { meter.Poll(); });
            Trim();
            meter.Round();
        }
    }

    // Makes room for cells `low` to `high` with span cells either side, in both buffers, keeping
    // the band where it is on the lattice.
    void Reframe(std::int64_t low, std::int64_t high) {
        const auto span = static_cast<std::int64_t>(m_span);
        if (!m_cells.empty() && low - span >= m_base &&
            high + span < m_base + static_cast<std::int64_t>(m_cells.size())) {
            return;
        }
        const std::int64_t width = high - low + 1 + 2 * span;
        // At least a round's spread spare on either side: a band that grows by a round's spread and is
        // trimmed back each round would otherwise be moved, and both buffers cleared, every round.
        const std::int64_t room = width + std::max(width / 2, 2 * span) + 64;
        const std::int64_t base = low - span - (room - width) / 2;
        m_charge.Set(2 * static_cast<std::uint64_t>(room) * sizeof(double));
        std::vector<double> cells(static_cast<std::size_t>(room), 0.0);
        for (std::size_t i = 0; i < m_count; ++i) {
            cells[static_cast<std::size_t>(m_lowest + static_cast<std::int64_t>(i) - base)] =
                m_cells[Position(m_lowest) + i];
        }
        m_cells.swap(cells);
        m_next.assign(m_cells.size(), 0.0);
        m_base = base;
    }

    std::int64_t m_cover;
    std::int64_t m_lowestMove;
    std::size_t m_span;
    std::vector<WalkMove> m_moves;
    std::vector<double> m_chances;
    std::vector<std::size_t> m_offsets;
    StepOutcomes m_stepOutcomes;

    std::vector<double> m_cells;
    std::vector<double> m_next;
    MemoryCharge m_charge;    // both buffers
    std::int64_t m_base = 0;  // the cell at position 0 of both buffers
    std::int64_t m_lowest = 0;
    std::size_t m_count = 0;
    std::map<std::int64_t, double> m_stopped;
    double m_dropped = 0.0;
    double m_alive = 0.0;
    double m_rounds = 0.0;
};

}  // namespace dravolin::exact
