#include "exact/LatticeModel.h"

#include "exact/CountDown.h"
#include "exact/ExactResults.h"
#include "exact/Lattice.h"
#include "exact/LatticeWalk.h"
#include "exact/MemoryBudget.h"
#include "exact/Meter.h"
#include "exact/RoundLimit.h"
#include "exact/Tally.h"
#include "sim/GameKinds.h"
#include "sim/RunRules.h"

#include <algorithm>
#include <cmath>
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

// Where the cash phase's players went: withdrawn at the line, released by the wagering, caught
// by the deadline, or, as their cash ran out, into the bonus's walk.
struct CashEnds {
    Cells withdrawn;
    Cells released;
    Cells expired;
    double bonusShare = 0.0;
};

// The cash phase walked round by round into `ends`, for at most `allowed` rounds;
// `joinBonus(wagered, cells)` takes the players whose cash can no longer cover the cash bet after
// `wagered` dollars.
template <class JoinBonus>
void PlayCashPhase(const sim::RunInputs& inputs, const Lattice& lattice, LatticeWalk& cash, Meter& meter,
                   std::int64_t allowed, CashEnds& ends, JoinBonus&& joinBonus) {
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
    std::int64_t played = 0;
    for (std::uint64_t wagered = cashBet; !cash.Empty(); wagered += cashBet) {
        cash.Step([&meter] { meter.Poll(); });
        ++played;
        Cells stopped = cash.TakeStopped();
        for (const auto& cell : cash.Take(cashOutCell, kNoEnd)) ends.withdrawn.push_back(cell);
        // The cash withdrawn first, then the wagering met, then the deadline, then the cash run out.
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
        if (played == allowed) {
            ends.expired = std::move(stopped);
            for (const auto& cell : cash.Take(std::numeric_limits<std::int64_t>::min(), kNoEnd)) {
                ends.expired.push_back(cell);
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

// The tally of one group of players whose bonus takes `bonusRounds` rounds (without a cash phase).
// A deadline cuts every walk: the players it would carry past it walk apart, in walks of their own
// whose players left at the end are caught by it.
template <class Kind>
Tally WalkGroup(const sim::RunInputs& inputs, const Lattice& lattice, std::int64_t bonusRounds, Meter& meter) {
    const sim::SimParams& p = inputs.params;
    const bool cashPhase = sim::HasCashPhase(inputs.terms);
    const std::uint64_t requirement = sim::RequirementDollars(inputs);
    const std::uint32_t cashBet = sim::CashBet(p, inputs.terms);
    const bool switchOn = sim::BetSwitchOn(p);
    const std::uint32_t newBet = switchOn ? sim::AsUnsigned(p.newBet) : 1u;
    const SwitchCells switching = lattice.Switching(p);
    const std::int64_t allowed = sim::RoundsAllowed(inputs.terms);
    // The rounds the plain bonus's walk plays, and so the rounds at the bet each of its rounds leaves.
    const std::int64_t counted = std::min(std::max<std::int64_t>(bonusRounds, 0), allowed);

    Walk switched(LatticeWalk(lattice.Moves(newBet), lattice.Cover(newBet, false)), meter);
    Walk switchedCaught(LatticeWalk(lattice.Moves(newBet), lattice.Cover(newBet, false)), meter);
    Walk bonus(LatticeWalk(lattice.Moves(p.bet), lattice.Cover(p.bet, false)), meter);
    Walk bonusCaught(LatticeWalk(lattice.Moves(p.bet), lattice.Cover(p.bet, false)), meter);
    // After each round of the bonus, its switched players owe F of the rounds left at the bet; those
    // the deadline comes for first walk apart. Only a bonus without a cash phase takes switches
    // with a deadline: its rounds are the run's.
    const auto takeSwitches = [&](std::int64_t left) {
        if (switching.low == kNoEnd) return;
        const Cells taken = bonus.Players().Take(switching.low, switching.high);
        if (taken.empty()) return;
        const std::int64_t atBet = left + std::max<std::int64_t>(bonusRounds, 0) - counted;
        const std::int64_t further = atBet * p.bet / newBet;
        const std::int64_t at = counted - left;
        if (further > allowed - at) {
            switchedCaught.Join(allowed - at, taken);
        } else {
            switched.Join(further, taken);
        }
    };
    LatticeWalk cash(lattice.Moves(cashBet), lattice.Cover(cashBet, true));
    CashEnds ends;
    if (cashPhase) {
        PlayCashPhase(inputs, lattice, cash, meter, allowed, ends, [&](std::uint64_t wagered, const Cells& cells) {
            if (cells.empty()) return;
            for (const auto& cell : cells) ends.bonusShare += cell.second;
            const auto left = static_cast<std::int64_t>(p.bet != 0 ? (requirement - wagered) / p.bet : 0);
            const std::int64_t before = cashBet != 0 ? static_cast<std::int64_t>(wagered / cashBet) : 0;
            if (left > allowed - before) {
                bonusCaught.Join(allowed - before, Shifted(cells, lattice.Cell(p.bonus)));
            } else {
                JoinBonus(bonus, left, Shifted(cells, lattice.Cell(p.bonus)), switching, takeSwitches);
            }
        });
    } else {
        JoinBonus(bonus, counted, {{lattice.Cell(std::int64_t{p.deposit} + p.bonus), 1.0}}, switching, takeSwitches);
    }
    // With no switch to look for, nothing is done after each round: the walk takes many at once.
    const LatticeWalk& afterBonus = switching.low == kNoEnd ? bonus.Finish() : bonus.Finish(takeSwitches);
    const LatticeWalk& afterSwitch = switched.Finish();
    const LatticeWalk& afterBonusCaught = bonusCaught.Finish();
    const LatticeWalk& afterSwitchCaught = switchedCaught.Finish();

    // The finals, judged as the run judges them. A walk's players stop below its cover; those
    // above it at the end of a walk the deadline cut short are caught by it.
    const typename Kind::Judge judge(p, inputs.terms);
    const std::int64_t unit = lattice.Unit();
    const std::int64_t betCover = lattice.Cover(p.bet, false);
    const std::int64_t newBetCover = lattice.Cover(newBet, false);
    const auto visitWalk = [&](const LatticeWalk& walk, std::uint32_t bet, std::int64_t cover, bool cut,
                               bool isSwitched, auto& visit) {
        walk.ForEach([&](std::int64_t cell, double mass) {
            const sim::Ending ending = cut && cell >= cover ? sim::Ending::kExpired : sim::Ending::kPlayed;
            visit(Final{cell * unit, bet, mass, ending, isSwitched});
        });
    };
    const bool bonusCut = !cashPhase && counted < bonusRounds;
    Tally t = TallyFinals<Kind>(judge, inputs, [&](auto&& visit) {
        for (const auto& [cell, mass] : ends.withdrawn)
            visit(Final{cell * unit, p.bet, mass, sim::Ending::kWithdrawn, false});
        for (const auto& [cell, mass] : ends.released)
            visit(Final{cell * unit, p.bet, mass, sim::Ending::kReleased, false});
        visitWalk(afterBonus, p.bet, betCover, bonusCut, false, visit);
        visitWalk(afterSwitch, newBet, newBetCover, false, true, visit);
        for (const auto& [cell, mass] : ends.expired)
            visit(Final{cell * unit, p.bet, mass, sim::Ending::kExpired, false});
        visitWalk(afterBonusCaught, p.bet, betCover, true, false, visit);
        visitWalk(afterSwitchCaught, newBet, newBetCover, true, true, visit);
    });
    t.bonusPlayed = ends.bonusShare;
    t.dropped = cash.Dropped() + afterBonus.Dropped() + afterSwitch.Dropped() + afterBonusCaught.Dropped() +
                afterSwitchCaught.Dropped();
    t.wagered = static_cast<double>(cashBet) * cash.Rounds() + static_cast<double>(p.bet) * afterBonus.Rounds() +
                (switchOn ? static_cast<double>(newBet) * afterSwitch.Rounds() : 0.0) +
                static_cast<double>(p.bet) * afterBonusCaught.Rounds() +
                (switchOn ? static_cast<double>(newBet) * afterSwitchCaught.Rounds() : 0.0);
    t.rounds = cash.Rounds() + afterBonus.Rounds() + afterSwitch.Rounds() + afterBonusCaught.Rounds() +
               afterSwitchCaught.Rounds();
    return t;
}

// The rounds the walks play: a deadline cuts each at its rounds.
Rounds Walked(const sim::RunInputs& inputs) {
    const Rounds rounds = RoundsOf(inputs);
    const std::int64_t allowed = sim::RoundsAllowed(inputs.terms);
    return {std::min(rounds.cash, allowed), std::min(rounds.bonus, allowed), std::min(rounds.further, allowed)};
}

template <class Kind>
ExactResults Compute(const sim::RunInputs& inputs, const ExactProgress* progress) {
    const sim::SimParams& p = inputs.params;
    const Lattice lattice = LatticeOf(inputs);
    const ExactResults base = BaseOf(inputs, lattice);
    const double cost = lattice.CostPerDollar();
    if (p.simulationCount <= 0) return WithoutPlayers(p, base, cost);

    const Rounds rounds = RoundsOf(inputs);
    const Rounds walked = Walked(inputs);
    // The even game's second half plays one round more: a deadline brings its runs here.
    const bool halves = Kind::kHalfway && !sim::HasCashPhase(inputs.terms) && sim::HalfwayRaises(base.rounds);
    Meter meter(progress);
    meter.SetTotal((walked.cash + walked.bonus + walked.further) * (halves ? 2 : 1));
    std::vector<Tally> tallies{WalkGroup<Kind>(inputs, lattice, rounds.bonus, meter)};
    std::vector<std::int64_t> players{p.simulationCount};
    if (halves) {
        tallies.push_back(WalkGroup<Kind>(inputs, lattice, sim::SecondHalfRounds(base.rounds), meter));
        players = {p.simulationCount / 2, p.simulationCount - p.simulationCount / 2};
    }
    ExactResults exact = Mix(base, p, players, tallies, cost);
    if (sim::HasDeadline(inputs.terms)) {
        double played = 0.0;
        for (std::size_t i = 0; i < tallies.size(); ++i) played += static_cast<double>(players[i]) * tallies[i].rounds;
        exact.hoursPlayed = played / p.simulationCount / inputs.terms.roundsPerHour;
    }
    return exact;
}

}  // namespace

std::optional<sim::Refusal> CheckLatticeExact(const sim::RunInputs& inputs) {
    const sim::SimParams& p = inputs.params;
    if (p.simulationCount <= 0) return std::nullopt;
    const Rounds rounds = Walked(inputs);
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
    if (!sim::HasDeadline(inputs.terms)) return std::nullopt;
    // A switched player's rounds from a parachute's bonus depend on when the cash ran out, which
    // the walk by rounds left forgets: the deadline cannot be placed.
    if (sim::HasCashPhase(inputs.terms) && sim::BetSwitchOn(p)) {
        return sim::Refusal{sim::Input::kHours,
                            "a deadline with a bet switch on a parachute bonus has no exact answer yet; leave out the "
                            "switch or the deadline"};
    }
    if (sim::IsEven(inputs.game) && !sim::HasCashPhase(inputs.terms)) {
        // Each round moves the balance by at most the larger bet, and no player passes the deadline.
        const std::uint64_t most = std::max<std::uint64_t>(p.bet, sim::BetSwitchOn(p) ? sim::AsUnsigned(p.newBet) : 0u);
        const std::uint64_t played =
            static_cast<std::uint64_t>(rounds.bonus) + 1 + static_cast<std::uint64_t>(rounds.further);
        const std::uint64_t highest = std::uint64_t{p.deposit} + p.bonus + most * played;
        if (highest > static_cast<std::uint64_t>(kInt32Max)) {
            return sim::Refusal{sim::Input::kRun,
                                "a balance could pass 2147483647, where the even game's count wraps; an exact answer "
                                "does not follow it"};
        }
    }
    return std::nullopt;
}

std::optional<sim::Refusal> CheckLatticeMemory(const sim::RunInputs& inputs, std::uint64_t memory) {
    const sim::SimParams& p = inputs.params;
    if (p.simulationCount <= 0) return std::nullopt;
    const Lattice lattice = LatticeOf(inputs);
    // A cash phase whose deposit does not cover its bet is never played.
    const bool cashPhase = sim::HasCashPhase(inputs.terms) &&
                           lattice.Cell(p.deposit) >= lattice.Cover(sim::CashBet(p, inputs.terms), true);
    // A walk holds its band with a round's spread on either side, and half as much again to grow,
    // in two buffers: 24 bytes a cell. Its band reaches at least as far up as a run of top prizes
    // that stays above the drop threshold, which a walk with nothing above to take its players
    // away (the plain bonus walk) keeps.
    const bool plain = !sim::HasCashPhase(inputs.terms) && !sim::BetSwitchOn(p);
    const std::int64_t rounds = plain ? RoundsOf(inputs).bonus : 1;
    std::uint64_t least = 0;
    std::int64_t widest = 0;
    for (const std::uint32_t bet : {p.bet, sim::BetSwitchOn(p) ? sim::AsUnsigned(p.newBet) : 0u,
                                    cashPhase ? sim::CashBet(p, inputs.terms) : 0u}) {
        if (bet == 0) continue;
        const std::vector<LatticeWalk::Move> moves = lattice.Moves(bet);
        if (moves.empty()) continue;
        const std::int64_t spread = moves.back().cells - moves.front().cells;
        widest = std::max(widest, spread);
        std::int64_t tops = 1;
        if (plain && moves.back().cells > 0 && moves.back().chance < 1.0) {
            const double kept = std::floor(std::log(kExactDropThreshold) / std::log(moves.back().chance));
            tops = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::min(kept, 1e9)), 1,
                                            std::max<std::int64_t>(rounds, 1));
        }
        const std::int64_t top = std::max<std::int64_t>(moves.back().cells, 0);
        // At most 2^63 bytes: a top prize times a count of rounds can overflow no further.
        const double bytes =
            24.0 * (static_cast<double>(tops) * static_cast<double>(top) + 2.0 * static_cast<double>(spread));
        least += static_cast<std::uint64_t>(std::min(bytes, 0x1p62));
    }
    if (least <= memory) return std::nullopt;
    return sim::Refusal{sim::Input::kGame, "one round can move a balance over " + std::to_string(widest) +
                                               " steps of this game's amounts, so its walk would hold at least " +
                                               MemoryText(least) + ", more than the " + MemoryText(memory) +
                                               " an exact answer may use; lower the game's top prize"};
}

ExactResults ComputeLatticeExact(const sim::RunInputs& inputs, const ExactProgress* progress) {
    return sim::VisitKind(inputs.game, [&](auto kind) { return Compute<decltype(kind)>(inputs, progress); });
}

}  // namespace dravolin::exact
