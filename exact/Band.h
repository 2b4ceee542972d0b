#pragma once

#include "exact/StepCells.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dravolin::exact {

// Probability on the balances lowest, lowest + spacing, ...: one parity class of a walk,
// whose rounds move a balance half a spacing up or down. Cells live in a buffer with room
// on both sides, so a round writes a fresh buffer in one pass without shifting anything.
class Band {
public:
    explicit Band(std::int64_t spacing) : m_spacing(spacing), m_stepCells(BestStepCells()) {}

    bool Empty() const { return m_count == 0; }
    std::size_t Size() const { return m_count; }
    std::int64_t Lowest() const { return m_lowest; }
    std::int64_t Highest() const { return BalanceAt(m_count - 1); }
    std::int64_t BalanceAt(std::size_t i) const { return m_lowest + m_spacing * static_cast<std::int64_t>(i); }
    double MassAt(std::size_t i) const { return m_cells[m_offset + i]; }

    // Whether `balance` lies on this band's lattice; an empty band takes any.
    bool Fits(std::int64_t balance) const { return Empty() || (balance - m_lowest) % m_spacing == 0; }

    // Precondition: Fits(balance).
    void Add(std::int64_t balance, double mass) {
        if (Empty()) {
            Reframe(0, 0);
            m_lowest = balance;
            m_count = 1;
            m_cells[m_offset] = mass;
            return;
        }
        std::int64_t index = (balance - m_lowest) / m_spacing;
        if (index < 0) {
            const auto below = static_cast<std::size_t>(-index);
            Reframe(below, 0);
            m_offset -= below;
            std::fill_n(m_cells.begin() + static_cast<std::ptrdiff_t>(m_offset), below, 0.0);
            m_count += below;
            m_lowest = balance;
            index = 0;
        } else if (static_cast<std::size_t>(index) >= m_count) {
            const std::size_t above = static_cast<std::size_t>(index) + 1 - m_count;
            Reframe(0, above);
            std::fill_n(m_cells.begin() + static_cast<std::ptrdiff_t>(m_offset + m_count), above, 0.0);
            m_count += above;
        }
        m_cells[m_offset + static_cast<std::size_t>(index)] += mass;
    }

    // Removes and returns the probability on `balance`.
    double Take(std::int64_t balance) {
        if (Empty() || balance < m_lowest || balance > Highest()) return 0.0;
        if ((balance - m_lowest) % m_spacing != 0) return 0.0;
        double& cell = m_cells[m_offset + static_cast<std::size_t>((balance - m_lowest) / m_spacing)];
        const double mass = cell;
        cell = 0.0;
        return mass;
    }

    double PopLowest() {
        const double mass = m_cells[m_offset];
        ++m_offset;
        --m_count;
        m_lowest += m_spacing;
        return mass;
    }

    double PopHighest() {
        --m_count;
        return m_cells[m_offset + m_count];
    }

    // Pops the cells below `threshold` from the low edge, then from the high edge, adding
    // each to `dropped` in that order; the band is cut once, not a cell at a time.
    void DropEdgesBelow(double threshold, double& dropped) {
        const double* cells = m_cells.data() + m_offset;
        std::size_t low = 0;
        while (low < m_count && cells[low] < threshold) dropped += cells[low++];
        std::size_t high = m_count;
        while (high > low && cells[high - 1] < threshold) dropped += cells[--high];
        m_offset += low;
        m_lowest += m_spacing * static_cast<std::int64_t>(low);
        m_count = high - low;
    }

    // One round: every balance moves half a spacing up with `up`, down with `down`.
    void Step(double up, double down) {
        if (Empty()) return;
        if (m_offset < 1 || m_offset + m_count + 1 > m_cells.size()) Reframe(0, 0);
        double* cells = m_cells.data() + m_offset - 1;  // cells[0] and cells[m_count + 1] pad the band
        cells[0] = 0.0;
        cells[m_count + 1] = 0.0;
        m_stepCells(cells, m_next.data() + m_offset, m_count + 1, up, down);
        m_cells.swap(m_next);
        ++m_count;
        m_lowest -= m_spacing / 2;
    }

private:
    // Makes room for `below` more cells under the band and `above` more over it, plus a
    // padding cell each side and one cell of growth.
    void Reframe(std::size_t below, std::size_t above) {
        const std::size_t needed = below + m_count + above + 3;
        if (m_offset >= below + 1 && m_offset + m_count + above + 2 <= m_cells.size()) return;
        const std::size_t newOffset = below + 1;
        if (needed * 2 <= m_cells.size()) {
            std::memmove(m_cells.data() + newOffset, m_cells.data() + m_offset, m_count * sizeof(double));
        } else {
            std::vector<double> cells(needed * 2 + 16, 0.0);
            std::copy_n(m_cells.begin() + static_cast<std::ptrdiff_t>(m_offset), m_count,
                        cells.begin() + static_cast<std::ptrdiff_t>(newOffset));
            m_cells.swap(cells);
            m_next.assign(m_cells.size(), 0.0);
        }
        m_offset = newOffset;
    }

    std::vector<double> m_cells;
    std::vector<double> m_next;
    std::size_t m_offset = 0;
    std::size_t m_count = 0;
    std::int64_t m_lowest = 0;
    std::int64_t m_spacing;
    StepCells m_stepCells;
};

}  // namespace dravolin::exact
