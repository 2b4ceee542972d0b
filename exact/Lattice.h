#pragma once

// How a game's walks move, on the lattice its amounts keep every balance on: the even game in
// dollars, a paytable game in cents. One description for every walk of the lattice model: its
// moves at a bet, where its players stop, which cells switch bets, and what a dollar wagered costs.

#include "exact/LatticeWalk.h"
#include "sim/OfferTerms.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

namespace dravolin::exact {

inline constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();

// The first cell at or above `amount`.
inline std::int64_t CellAtOrAbove(std::int64_t amount, std::int64_t unit) {
    return amount >= 0 ? (amount + unit - 1) / unit : -((-amount) / unit);
}

// The cells a walk takes out after each round for their bet switch: from `low` to `high`.
struct SwitchCells {
    std::int64_t low = kNoEnd;  // kNoEnd: none
    std::int64_t high = kNoEnd;
};

class Lattice {
public:
    // The lattice of `inputs` on which the balances of `balances` dollars (each a start or an
    // amount added) and rounds at `bets` dollars (0: none) stay.
    Lattice(const sim::RunInputs& inputs, std::initializer_list<std::int64_t> balances,
            std::initializer_list<std::uint32_t> bets);

    bool Even() const { return m_even; }
    std::int64_t CentsPerUnit() const { return m_centsPerUnit; }
    std::int64_t Unit() const { return m_unit; }

    // `dollars` in the game's money, and as a cell.
    std::int64_t Amount(std::int64_t dollars) const { return dollars * 100 / m_centsPerUnit; }
    std::int64_t Cell(std::int64_t dollars) const { return Amount(dollars) / m_unit; }

    // Keeps balances `amount` apart, in the game's money, on the lattice too: what free spins won.
    void KeepOn(std::int64_t amount);

    // A round's moves at `bet` dollars.
    std::vector<LatticeWalk::Move> Moves(std::uint32_t bet) const;

    // Players at a bet stop below this cell: the even game plays while the balance is above 0, a
    // paytable game while it covers the bet; a cash phase while the cash covers the cash bet.
    std::int64_t Cover(std::uint32_t bet, bool cashPhase) const;

    // The cells where players switch bets: the even game's land on the switch balance, a
    // paytable game's cross it. None when the switch is off.
    SwitchCells Switching(const sim::SimParams& params) const;

    // What a dollar wagered costs the players on average, and the chance of a round's win.
    double CostPerDollar() const { return m_cost; }
    double Up() const { return m_up; }

private:
    const sim::Game& m_game;
    bool m_even;
    std::int64_t m_centsPerUnit;   // 100: dollars; 1: cents
    std::int64_t m_unit;           // the lattice, in the game's money
    double m_up = 0.0;             // the even game's chance to win a round
    std::vector<double> m_played;  // a paytable game's outcomes as drawn
    double m_cost = 0.0;
};

}  // namespace dravolin::exact
