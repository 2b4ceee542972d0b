#include "exact/LatticeModel.h"

#include "exact/CountDown.h"
#include "exact/Lattice.h"
#include "exact/LatticeWalk.h"
#include "exact/Meter.h"
#include "exact/RoundLimit.h"
#include "exact/Tally.h"
#include "sim/GameKinds.h"
#include "sim/RunRules.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace dravolin::exact {
namespace {

using Cells = std::vector<std::pair<std::int64_t, double>>;
using Walk = CountDown<LatticeWalk, Meter>;

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The rounds the walks can take: the cash phase's, the bonus's (the whole run's, without a cash
// phase), and the switched players' further rounds.
struct Rounds {
    std::int64_t cash = 0;
    std::int64_t bonus = 0;
    std::int64_t further = 0;
};

Rounds RoundsOf(const sim::RunInputs& inputs) {
    const sim::SimParams& p = inputs.params;
    Rounds rounds;
    if (!sim::HasCashPhase(inputs.terms)) {
        sim::SimResults prepared;
        sim::PrepareRun(inputs, prepared);
        rounds.bonus = prepared.rounds;
        // The earliest switch, after round 0, leaves the most to play.
        if (sim::BetSwitchOn(p) && rounds.bonus > 0)
            rounds.further = sim::PaytableFurther(p.bet, p.newBet, rounds.bonus, 0);
        return rounds;
    }
    const std::uint64_t requirement = sim::RequirementDollars(inputs);
    const std::uint32_t cashBet = sim::CashBet(p, inputs.terms);
    if (cashBet != 0) rounds.cash = static_cast<std::int64_t>((requirement + cashBet - 1) / cashBet);
    if (p.bet != 0) rounds.bonus = static_cast<std::int64_t>(requirement / p.bet);
    if (sim::BetSwitchOn(p)) rounds.further = rounds.bonus * p.bet / p.newBet;
    return rounds;
}

// The highest balance a player of a cash phase on the even game can reach, in dollars: a round
// adds at most its bet, so the cash rises by at most the requirement and one cash bet, and stays
// below the cash-out line before its last round; the bonus then adds itself and at most what the
// requirement has left. Never below what a balance can reach.
std::uint64_t HighestBalance(const sim::RunInputs& inputs) {
    const sim::SimParams& p = inputs.params;
    const std::uint64_t requirement = sim::RequirementDollars(inputs);
    const std::uint64_t cashBet = sim::CashBet(p, inputs.terms);
    const std::uint64_t deposit = p.deposit;
    const std::uint64_t bonus = p.bonus;
    // No cash round: the bonus comes at once.
    if (cashBet == 0 || deposit < cashBet) return deposit + bonus + requirement;
    const std::uint64_t line = inputs.terms.cashOutAt;
    const std::uint64_t cashTop = deposit + requirement + cashBet - 1;
    const std::uint64_t withdrawn = line != 0 ? std::min(cashTop, line - 1 + cashBet) : cashTop;
    const std::uint64_t released = (line != 0 ? std::min(cashTop, line - 1) : cashTop) + bonus;
    const std::uint64_t played = cashBet - 1 + bonus + requirement;  // the cash ran out below a cash bet
    return std::max({withdrawn, released, played});
}

Cells Shifted(Cells cells, std::int64_t by) {
    for (auto& cell : cells) cell.first += by;
    return cells;
}

// The run's lattice: with a cash phase the deposit and bonus arrive apart, and the cash bet plays too.
Lattice LatticeOf(const sim::RunInputs& inputs) {
    const sim::SimParams& p = inputs.params;
    const std::uint32_t newBet = sim::BetSwitchOn(p) ? sim::AsUnsigned(p.newBet) : 0u;
    if (!sim::HasCashPhase(inputs.terms)) return Lattice(inputs, {std::int64_t{p.deposit} + p.bonus}, {p.bet, newBet});
    return Lattice(inputs, {p.deposit, p.bonus}, {sim::CashBet(p, inputs.terms), p.bet, newBet});
}

// The derived values every answer starts from: the even game's win threshold and chance as its
// lattice plays them, a paytable game's chance to win a round as drawn.
ExactResults BaseOf(const sim::RunInputs& inputs, const Lattice& lattice) {
    sim::SimResults prepared;
    sim::PrepareRun(inputs, prepared);
    ExactResults base;
    base.rounds = prepared.rounds;
    if (lattice.Even()) {
        base.winThreshold = sim::WinThreshold(prepared.winProbability);
        base.winProbability = lattice.Up();
    } else {
        base.winProbability = prepared.winProbability;
    }
    return base;
}

// Where the cash phase's players went: withdrawn at the line, released by the wagering, or, as
// their cash ran out, into the bonus's walk.
struct CashEnds {
    Cells withdrawn;
    Cells released;
    double bonusShare = 0.0;
};

// The cash phase walked round by round into `ends`; `joinBonus(wagered, cells)` takes the players
// whose cash can no longer cover the cash bet after `wagered` dollars.
template <class JoinBonus>
void PlayCashPhase(const sim::RunInputs& inputs, const Lattice& lattice, LatticeWalk& cash, Meter& meter,
                   CashEnds& ends, JoinBonus&& joinBonus) {
    const sim::SimParams& p = inputs.params;
    const std::uint64_t requirement = sim::RequirementDollars(inputs);
    const std::uint32_t cashBet = sim::CashBet(p, inputs.terms);
    const std::int64_t bonusCells = lattice.Cell(p.bonus);
    const std::int64_t cashOutCell =
        inputs.terms.cashOutAt != 0 ? CellAtOrAbove(lattice.Amount(inputs.terms.cashOutAt), lattice.Unit()) : kNoEnd;
    const std::int64_t depositCell = lattice.Cell(p.deposit);
    if (requirement == 0) {
        ends.released.emplace_back(depositCell + bonusCells, 1.0);
        return;
    }
    if (cashBet == 0 || lattice.Amount(p.deposit) < lattice.Amount(cashBet)) {
        joinBonus(0, Cells{{depositCell, 1.0}});
        return;
    }
    cash.Add(depositCell, 1.0);
    for (std::uint64_t wagered = cashBet; !cash.Empty(); wagered += cashBet) {
        cash.Step();
        Cells stopped = cash.TakeStopped();
        for (const auto& cell : cash.Take(cashOutCell, kNoEnd)) ends.withdrawn.push_back(cell);
        // The cash withdrawn first, then the wagering met, then the cash run out.
        std::erase_if(stopped, [&](const auto& cell) {
            if (cell.first < cashOutCell) return false;
            ends.withdrawn.push_back(cell);
            return true;
        });
        if (wagered >= requirement) {
            for (const auto& cell : stopped) ends.released.emplace_back(cell.first + bonusCells, cell.second);
            for (const auto& cell : cash.Take(std::numeric_limits<std::int64_t>::min(), kNoEnd)) {
                ends.released.emplace_back(cell.first + bonusCells, cell.second);
            }
            break;
        }
        joinBonus(wagered, stopped);
        cash.Trim();
        meter.Round();
    }
}

// Players join the bonus's walk with `left` rounds to go; with no switch to look for after each
// round, the rounds before them are walked many at once.
template <class TakeSwitches>
void JoinBonus(Walk& bonus, std::int64_t left, const Cells& cells, const SwitchCells& switching,
               TakeSwitches& takeSwitches) {
    if (switching.low == kNoEnd) {
        bonus.Join(left, cells);
    } else {
        bonus.Join(left, cells, takeSwitches);
    }
}

template <class Kind>
ExactResults Compute(const sim::RunInputs& inputs, const ExactProgress* progress) {
    const sim::SimParams& p = inputs.params;
    const bool cashPhase = sim::HasCashPhase(inputs.terms);
    const Lattice lattice = LatticeOf(inputs);
    const ExactResults base = BaseOf(inputs, lattice);
    const double cost = lattice.CostPerDollar();
    if (p.simulationCount <= 0) return WithoutPlayers(p, base, cost);

    const Rounds rounds = RoundsOf(inputs);
    Meter meter(progress);
    meter.SetTotal(rounds.cash + rounds.bonus + rounds.further);
    const std::uint64_t requirement = sim::RequirementDollars(inputs);
    const std::uint32_t cashBet = sim::CashBet(p, inputs.terms);
    const bool switchOn = sim::BetSwitchOn(p);
    const std::uint32_t newBet = switchOn ? sim::AsUnsigned(p.newBet) : 1u;
    const SwitchCells switching = lattice.Switching(p);

    Walk switched(LatticeWalk(lattice.Moves(newBet), lattice.Cover(newBet, false)), meter);
    Walk bonus(LatticeWalk(lattice.Moves(p.bet), lattice.Cover(p.bet, false)), meter);
    // After each round of the bonus, its switched players owe F of the rounds left at the bet.
    const auto takeSwitches = [&](std::int64_t left) {
        if (switching.low == kNoEnd) return;
        const Cells taken = bonus.Players().Take(switching.low, switching.high);
        if (taken.empty()) return;
        switched.Join(left * p.bet / newBet, taken);
    };
    LatticeWalk cash(lattice.Moves(cashBet), lattice.Cover(cashBet, true));
    CashEnds ends;
    if (cashPhase) {
        PlayCashPhase(inputs, lattice, cash, meter, ends, [&](std::uint64_t wagered, const Cells& cells) {
            if (cells.empty()) return;
            for (const auto& cell : cells) ends.bonusShare += cell.second;
            const auto left = static_cast<std::int64_t>(p.bet != 0 ? (requirement - wagered) / p.bet : 0);
            JoinBonus(bonus, left, Shifted(cells, lattice.Cell(p.bonus)), switching, takeSwitches);
        });
    } else {
        JoinBonus(bonus, std::max<std::int64_t>(rounds.bonus, 0),
                  {{lattice.Cell(std::int64_t{p.deposit} + p.bonus), 1.0}}, switching, takeSwitches);
    }
    // With no switch to look for, nothing is done after each round: the walk takes many at once.
    const LatticeWalk& afterBonus = switching.low == kNoEnd ? bonus.Finish() : bonus.Finish(takeSwitches);
    const LatticeWalk& afterSwitch = switched.Finish();

    // The finals, judged as the run judges them.
    const typename Kind::Judge judge(p, inputs.terms);
    const std::int64_t unit = lattice.Unit();
    std::vector<Tally> tallies{TallyFinals<Kind>(judge, inputs, [&](auto&& visit) {
        for (const auto& [cell, mass] : ends.withdrawn)
            visit(Final{cell * unit, p.bet, mass, sim::Ending::kWithdrawn, false});
        for (const auto& [cell, mass] : ends.released)
            visit(Final{cell * unit, p.bet, mass, sim::Ending::kReleased, false});
        afterBonus.ForEach([&](std::int64_t cell, double mass) {
            visit(Final{cell * unit, p.bet, mass, sim::Ending::kPlayed, false});
        });
        afterSwitch.ForEach([&](std::int64_t cell, double mass) {
            visit(Final{cell * unit, newBet, mass, sim::Ending::kPlayed, true});
        });
    })};
    Tally& t = tallies.front();
    t.bonusPlayed = ends.bonusShare;
    t.dropped = cash.Dropped() + afterBonus.Dropped() + afterSwitch.Dropped();
    t.wagered = static_cast<double>(cashBet) * cash.Rounds() + static_cast<double>(p.bet) * afterBonus.Rounds() +
                (switchOn ? static_cast<double>(newBet) * afterSwitch.Rounds() : 0.0);
    return Mix(base, p, {p.simulationCount}, tallies, cost);
}

}  // namespace

std::optional<sim::Refusal> CheckLatticeExact(const sim::RunInputs& inputs) {
    const sim::SimParams& p = inputs.params;
    if (p.simulationCount <= 0) return std::nullopt;
    const Rounds rounds = RoundsOf(inputs);
    for (const auto& [walker, count] : {std::pair{Walker::kCash, rounds.cash}, std::pair{Walker::kPlayer, rounds.bonus},
                                        std::pair{Walker::kSwitched, rounds.further}}) {
        if (std::optional<sim::Refusal> refusal = RefuseRounds(walker, count)) return refusal;
    }
    if (sim::HasCashPhase(inputs.terms) && sim::IsEven(inputs.game)) {
        // The even game's 32-bit balances and round limits wrap: an exact answer follows none.
        if (HighestBalance(inputs) > static_cast<std::uint64_t>(kInt32Max) ||
            rounds.bonus + rounds.further > kInt32Max) {
            return sim::Refusal{sim::Input::kRun,
                                "a balance or round limit could pass 2147483647, where the even game's count wraps; an "
                                "exact answer does not follow it"};
        }
    }
    return std::nullopt;
}

ExactResults ComputeLatticeExact(const sim::RunInputs& inputs, const ExactProgress* progress) {
    return sim::VisitKind(inputs.game, [&](auto kind) { return Compute<decltype(kind)>(inputs, progress); });
}

}  // namespace dravolin::exact
