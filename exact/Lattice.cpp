/*
 * Finds the coarsest unit that every balance stays a multiple of: the gcd of the starting amounts
 * and of each round's gain or loss at each bet. It then gives a round's outcomes, the stopping
 * cell and the switch band in cells of that unit. KeepOn can only make the unit finer, so cells
 * taken before a KeepOn call are in the older, coarser unit.
 */
#include "exact/Lattice.h"

#include "sim/Game.h"
#include "sim/RunRules.h"

#include <algorithm>
#include <numeric>

namespace dravolin::exact {

Lattice::Lattice(const sim::RunInputs& inputs, std::initializer_list<std::int64_t> balances,
                 std::initializer_list<std::uint32_t> bets)
    : m_game(inputs.game), m_even(sim::IsEven(inputs.game)), m_centsPerUnit(m_even ? 100 : 1) {
    std::int64_t unit = 0;
    // The fold starts at 0 because gcd(0, x) is x; if every amount is 0, the unit falls back to 1
    // below.
    for (const std::int64_t balance : balances) unit = std::gcd(unit, Amount(balance));
    if (m_even) {
        m_up = sim::WinThreshold(sim::WinProbability(inputs.params.houseEdge)) / static_cast<double>(sim::kDrawCount);
        for (const std::uint32_t bet : bets) unit = std::gcd(unit, std::int64_t{bet});
        m_cost = 1.0 - 2.0 * m_up;
    } else {
        m_played = sim::PlayedProbabilities(inputs.game);
        for (const sim::Outcome& outcome : inputs.game.outcomes) {
            // At bet b a paytable outcome moves the balance by (returnsCents - 100) × b cents; for
            // example, a 250-cent return at bet 2 moves it 300 cents.
            for (const std::uint32_t bet : bets) unit = std::gcd(unit, (outcome.returnsCents - 100) * bet);
        }
        m_cost = 1.0 - sim::StatsOf(inputs.game).playedReturnPercent / 100.0;
    }
    m_unit = unit == 0 ? 1 : unit;
}

void Lattice::KeepOn(std::int64_t amount) { m_unit = std::gcd(m_unit, amount); }

std::vector<LatticeWalk::Move> Lattice::Moves(std::uint32_t bet) const {
    std::vector<LatticeWalk::Move> moves;
    if (m_even) {
        // Each direction is left out when its chance is 0, since LatticeWalk takes no zero-chance
        // moves.
        if (m_up != 1.0) moves.push_back({-std::int64_t{bet} / m_unit, 1.0 - m_up});
        if (m_up != 0.0) moves.push_back({std::int64_t{bet} / m_unit, m_up});
        return moves;
    }
    // Outcomes that move alike are one move, those that are never played none; in the order of
    // the cells they move.
    for (std::size_t k = 0; k < m_played.size(); ++k) {
        if (m_played[k] == 0.0) continue;
        // The division is exact for the bets given to the constructor, because the unit divides
        // each of their moves.
        const std::int64_t cells = (m_game.outcomes[k].returnsCents - 100) * bet / m_unit;
        const auto same = std::find_if(moves.begin(), moves.end(), [&](const auto& m) { return m.cells == cells; });
        if (same != moves.end()) {
            same->chance += m_played[k];
        } else {
            moves.push_back({cells, m_played[k]});
        }
    }
    // LatticeWalk needs the moves sorted by cells.
    std::sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) { return a.cells < b.cells; });
    return moves;
}

std::int64_t Lattice::Cover(std::uint32_t bet, bool cashPhase) const {
    // The even game plays while the balance is above 0, so the cover is the first cell at or above
    // 1 dollar.
    if (m_even && !cashPhase) return CellAtOrAbove(1, m_unit);
    return CellAtOrAbove(Amount(bet), m_unit);
}

SwitchCells Lattice::Switching(const sim::SimParams& p) const {
    if (!sim::BetSwitchOn(p)) return {};
    if (m_even) {
        // A switch balance off the lattice is never landed on, so there are no switch cells.
        if (Amount(p.newBetBalance) % m_unit != 0) return {};
        return {Cell(p.newBetBalance), Cell(p.newBetBalance)};
    }
    // At or above the switch balance, or between the new bet and it.
    const sim::PaytableSwitch crossing(p);
    if (crossing.Up()) return {CellAtOrAbove(crossing.At(), m_unit), kNoEnd};
    return {CellAtOrAbove(crossing.Cover(), m_unit), crossing.At() / m_unit};
}

}  // namespace dravolin::exact
