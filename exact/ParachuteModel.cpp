/*
 * Works out a parachute bonus's exact results by walking whole spreads of balance mass rather than
 * single players. The cash phase steps round by round from the deposit. Mass at the cash-out line
 * goes to the withdrawn list. Mass still held when the wagering meets the requirement goes to the
 * released list with the bonus added. Mass whose cash runs out enters the bonus walk with the
 * rounds it has left. The bonus walk hands balances in the switch range to a second walk at the
 * new bet. Every final is scored twice: once to fill the tally, once for its spread around the
 * mean the first pass left.
 */
#include "exact/ParachuteModel.h"

#include "exact/LatticeWalk.h"
#include "exact/Meter.h"
#include "exact/Tally.h"
#include "sim/Game.h"
#include "sim/RunRules.h"

#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace dravolin::exact {
namespace {

using Cells = std::vector<std::pair<std::int64_t, double>>;

// Marks a range with no upper end, and a line that is never set, as with no cash-out or no switch.
constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The rounds a parachute bonus can take: its cash phase, its bonus phase, and the switched
// players' further rounds.
struct Rounds {
    std::int64_t cash = 0;
    std::int64_t bonus = 0;
    std::int64_t further = 0;
};

// Worst-case round counts: the cash phase rounds up, since its last round may pass the
// requirement, and the bonus phase rounds down. With a requirement of 1000, a cash bet of 30, a
// bet of 25 and a new bet of 10, this gives 34 cash rounds, 40 bonus rounds and 40 * 25 / 10 = 100
// further rounds.
Rounds RoundsOf(const sim::RunInputs& inputs) {
    const sim::SimParams& p = inputs.params;
    const std::uint64_t requirement = sim::RequirementDollars(inputs);
    const std::uint32_t cashBet = sim::CashBet(p, inputs.terms);
    Rounds rounds;
    // A zero bet leaves its count at 0 rather than dividing by it.
    if (cashBet != 0) rounds.cash = static_cast<std::int64_t>((requirement + cashBet - 1) / cashBet);
    if (p.bet != 0) rounds.bonus = static_cast<std::int64_t>(requirement / p.bet);
    if (sim::BetSwitchOn(p)) rounds.further = rounds.bonus * p.bet / p.newBet;
    return rounds;
}

// How a game's walks move and judge: the even game in dollars, a paytable game in cents.
struct Money {
    bool even;
    std::int64_t centsPerUnit;   // 100: dollars; 1: cents
    std::int64_t unit;           // the lattice, in the game's money
    double up;                   // the even game's chance to win a round
    std::vector<double> played;  // a paytable game's outcomes as drawn

    // Turns dollars into the game's money: 7 dollars is 7 in the even game and 700 in a paytable
    // game. Cell then divides by the lattice unit, which is exact only for amounts on the lattice.
    std::int64_t Amount(std::uint32_t dollars) const { return std::int64_t{dollars} * 100 / centsPerUnit; }
    std::int64_t Cell(std::uint32_t dollars) const { return Amount(dollars) / unit; }

    std::vector<LatticeWalk::Move> Moves(const sim::Game& game, std::uint32_t bet) const {
        return even ? EvenMoves(bet, unit, up) : MovesOf(game, played, bet, unit);
    }

    // Players at a bet stop below this cell: the even game plays while the balance is above 0,
    // a paytable game while it covers the bet; the cash phase while the cash covers the cash bet.
    std::int64_t Cover(std::uint32_t bet, bool cashPhase) const {
        // The even game's bonus players go on while their balance is at least one unit of money,
        // whatever the bet.
        if (even && !cashPhase) return CellAtOrAbove(1, unit);
        return CellAtOrAbove(Amount(bet), unit);
    }
};

// The lattice unit is the greatest common divisor of the deposit, the bonus and every step any of
// the three bets can make, so every balance the walks reach is a whole cell. For the even game
// with deposit 100, bonus 50 and bets 10 and 5, the unit is 5. A bet of 0, as the new bet is when
// no switch is on, leaves the divisor as it was.
Money MoneyOf(const sim::RunInputs& inputs) {
    const sim::SimParams& p = inputs.params;
    Money money{sim::IsEven(inputs.game), sim::IsEven(inputs.game) ? 100 : 1, 1, 0.0, {}};
    std::int64_t unit = std::gcd(money.Amount(p.deposit), money.Amount(p.bonus));
    const std::uint32_t bets[] = {sim::CashBet(p, inputs.terms), p.bet,
                                  sim::BetSwitchOn(p) ? sim::AsUnsigned(p.newBet) : 0u};
    if (money.even) {
        money.up = sim::WinThreshold(sim::WinProbability(p.houseEdge)) / static_cast<double>(sim::kDrawCount);
        // The even game moves by the bet itself, up or down, so the bets alone join the divisor.
        for (const std::uint32_t bet : bets) unit = std::gcd(unit, std::int64_t{bet});
    } else {
        money.played = sim::PlayedProbabilities(inputs.game);
        for (const sim::Outcome& outcome : inputs.game.outcomes) {
            // Each outcome moves a balance by its return less the stake, in cents per dollar bet,
            // times the bet.
            for (const std::uint32_t bet : bets) unit = std::gcd(unit, (outcome.returnsCents - 100) * bet);
        }
    }
    // A divisor of 0, from all-zero amounts and steps, falls back to a unit of 1 so Cell never
    // divides by 0.
    money.unit = unit == 0 ? 1 : unit;
    return money;
}

// Moves every cell by a fixed offset; used to add the bonus's cells to a balance.
Cells Shifted(Cells cells, std::int64_t by) {
    for (auto& cell : cells) cell.first += by;
    return cells;
}

}  // namespace

std::optional<sim::Refusal> CheckParachuteExact(const sim::RunInputs& inputs) {
    const sim::SimParams& p = inputs.params;
    // No players means nothing to walk, so nothing to refuse.
    if (p.simulationCount <= 0) return std::nullopt;
    const Rounds rounds = RoundsOf(inputs);
    const std::string limit = " more than the " + std::to_string(kMaxExactRounds) + " an exact answer allows";
    if (rounds.cash > kMaxExactRounds) {
        return sim::Refusal{sim::Input::kRun,
                            "the cash could play " + std::to_string(rounds.cash) + " rounds," + limit};
    }
    if (rounds.bonus > kMaxExactRounds) {
        return sim::Refusal{sim::Input::kRun,
                            "a player could play " + std::to_string(rounds.bonus) + " rounds," + limit};
    }
    if (rounds.further > kMaxExactRounds) {
        return sim::Refusal{sim::Input::kRun, "after the bet switch a player could play " +
                                                  std::to_string(rounds.further) + " more rounds," + limit};
    }
    // Checked only for the even game. The highest balance counted is the larger of the cash-out
    // line and the deposit, plus a cash bet, the bonus and the requirement. The round limit
    // counted is the bonus and further rounds together.
    if (sim::IsEven(inputs.game)) {
        // The even game's 32-bit balances and round limits wrap: an exact answer follows none.
        const std::uint64_t requirement = sim::RequirementDollars(inputs);
        const std::uint64_t highest = std::max(inputs.terms.cashOutAt, p.deposit) +
                                      std::uint64_t{sim::CashBet(p, inputs.terms)} + p.bonus + requirement;
        if (highest > static_cast<std::uint64_t>(kInt32Max) || rounds.bonus + rounds.further > kInt32Max) {
            return sim::Refusal{sim::Input::kRun,
                                "a balance or round limit could pass 2147483647, where the even game's count wraps; an "
                                "exact answer does not follow it"};
        }
    }
    return std::nullopt;
}

ExactResults ComputeParachuteExact(const sim::RunInputs& inputs, const ExactProgress* progress) {
    const sim::SimParams& p = inputs.params;
    const sim::OfferTerms& terms = inputs.terms;
    const sim::Game& game = inputs.game;
    const Money money = MoneyOf(inputs);

    ExactResults base;
    sim::SimResults prepared;
    sim::PrepareRun(inputs, prepared);
    base.rounds = prepared.rounds;
    if (money.even) {
        base.winThreshold = sim::WinThreshold(prepared.winProbability);
        base.winProbability = money.up;
    } else {
        base.winProbability = prepared.winProbability;
    }
    // The house's share of each unit staked; in the even game, the chance to lose less the chance
    // to win.
    const double cost = money.even ? 1.0 - 2.0 * money.up : 1.0 - sim::StatsOf(game).playedReturnPercent / 100.0;
    if (p.simulationCount <= 0) return WithoutPlayers(p, base, cost);

    const Rounds rounds = RoundsOf(inputs);
    Meter meter(progress);
    // The meter's total is the worst case of all three phases.
    meter.SetTotal(rounds.cash + rounds.bonus + rounds.further);
    const std::uint64_t requirement = sim::RequirementDollars(inputs);
    const std::uint32_t cashBet = sim::CashBet(p, terms);
    const bool switchOn = sim::BetSwitchOn(p);
    // With no switch the new bet is 1, not 0, so the divisions by it below stay defined.
    const std::uint32_t newBet = switchOn ? sim::AsUnsigned(p.newBet) : 1u;
    const std::int64_t bonusCells = money.Cell(p.bonus);
    // The first cell at or above the cash-out amount; with no cash-out line, no cell reaches
    // kNoEnd.
    const std::int64_t cashOutCell =
        terms.cashOutAt != 0 ? CellAtOrAbove(money.Amount(terms.cashOutAt), money.unit) : kNoEnd;

    // The switched players: the even game's land on the switch balance, a paytable game's cross it.
    const sim::PaytableSwitch crossing(p);
    std::int64_t switchLow = kNoEnd, switchHigh = kNoEnd;
    // An even-game switch balance off the lattice can never be landed on, so no one switches and
    // switchLow stays kNoEnd.
    if (switchOn && money.even) {
        if (money.Amount(static_cast<std::uint32_t>(p.newBetBalance)) % money.unit == 0) {
            switchLow = switchHigh = money.Cell(static_cast<std::uint32_t>(p.newBetBalance));
        }
    } else if (switchOn) {
        // Switching up takes every cell from the switch balance upward. Switching down takes cells
        // from the new bet's cover up to the switch balance, rounded down to a cell.
        switchLow =
            crossing.Up() ? CellAtOrAbove(crossing.At(), money.unit) : CellAtOrAbove(crossing.Cover(), money.unit);
        switchHigh = crossing.Up() ? kNoEnd : crossing.At() / money.unit;
    }
    CountDown<Meter> switched(LatticeWalk(money.Moves(game, newBet), money.Cover(newBet, false)), meter);
    CountDown<Meter> bonus(LatticeWalk(money.Moves(game, p.bet), money.Cover(p.bet, false)), meter);
    // Moves bonus-walk mass in the switch range to the switched walk, turning its rounds left at
    // the bet into rounds at the new bet: 40 rounds left at 25 become 100 at 10.
    const auto takeSwitches = [&](std::int64_t left) {
        if (switchLow == kNoEnd) return;
        const Cells taken = bonus.Walk().Take(switchLow, switchHigh);
        if (taken.empty()) return;
        // F of the rounds left at the bet; the even game's product in 32 bits, which the
        // refusals keep from wrapping.
        const std::int64_t further = left * p.bet / newBet;
        switched.Join(further, taken);
    };
    double bonusShare = 0.0;
    // Sends players whose cash ran out into the bonus walk with the bonus added to their balance,
    // and counts their mass as the share who played the bonus. Their rounds left are the unwagered
    // requirement over the bet, so 1000 less 300 wagered at a bet of 25 leaves 28.
    const auto joinBonus = [&](std::uint64_t wagered, const Cells& cells) {
        if (cells.empty()) return;
        for (const auto& cell : cells) bonusShare += cell.second;
        const auto left = static_cast<std::int64_t>(p.bet != 0 ? (requirement - wagered) / p.bet : 0);
        bonus.Join(left, Shifted(cells, bonusCells), takeSwitches);
    };

    Cells withdrawn, released;
    const std::int64_t depositCell = money.Cell(p.deposit);
    LatticeWalk cash(money.Moves(game, cashBet), money.Cover(cashBet, true));
    // Three starts. No requirement releases everyone at once with deposit and bonus. No cash bet,
    // or a deposit that cannot cover it, goes straight to the bonus with nothing wagered.
    // Otherwise the cash phase is walked.
    if (requirement == 0) {
        released.emplace_back(depositCell + bonusCells, 1.0);
    } else if (cashBet == 0 || money.Amount(p.deposit) < money.Amount(cashBet)) {
        joinBonus(0, {{depositCell, 1.0}});
    } else {
        cash.Add(depositCell, 1.0);
        // Each pass is one cash round, and wagered counts the cash staked once that round is
        // played.
        for (std::uint64_t wagered = cashBet; !cash.Empty(); wagered += cashBet) {
            cash.Step();
            // The players who can no longer cover the cash bet after this round.
            Cells stopped = cash.TakeStopped();
            // Live mass at or past the cash-out line leaves as withdrawn.
            for (const auto& cell : cash.Take(cashOutCell, kNoEnd)) withdrawn.push_back(cell);
            // The cash withdrawn first, then the wagering met, then the cash run out.
            std::erase_if(stopped, [&](const auto& cell) {
                if (cell.first < cashOutCell) return false;
                withdrawn.push_back(cell);
                return true;
            });
            // Once this round meets the requirement, every player left, stopped or still live, is
            // released with the bonus added, and the loop ends.
            if (wagered >= requirement) {
                for (const auto& cell : stopped) released.emplace_back(cell.first + bonusCells, cell.second);
                for (const auto& cell : cash.Take(std::numeric_limits<std::int64_t>::min(), kNoEnd)) {
                    released.emplace_back(cell.first + bonusCells, cell.second);
                }
                break;
            }
            // The remaining stopped players join the bonus with the rounds the requirement still
            // leaves.
            joinBonus(wagered, stopped);
            cash.Trim();
            meter.Round();
        }
    }
    // Finishing the bonus walk may still hand mass to the switched walk, so it must come before
    // the switched walk finishes.
    const LatticeWalk& afterBonus = bonus.Finish(takeSwitches);
    const LatticeWalk& afterSwitch = switched.Finish();

    // The finals, judged as the run judges them.
    const sim::Judge evenJudge(p, terms);
    const sim::PaytableJudge paytableJudge(p, terms);
    // The deposit in cents, as TakeHomeOf is given it in both games.
    const std::int64_t deposit = std::int64_t{p.deposit} * 100;
    std::vector<Tally> tallies(1);
    Tally& t = tallies.front();
    const auto scoreOf = [&](std::int64_t balance, std::uint32_t bet, sim::Ending ending) {
        return money.even ? sim::Settle(evenJudge, ending, balance, bet)
                          : sim::Settle(paytableJudge, ending, balance, bet);
    };
    // Visits every final in one fixed order: withdrawn, released, bonus players at the bet, then
    // switched players at the new bet. Balances go from cells back into the game's money.
    const auto visitAll = [&](auto&& visit) {
        for (const auto& [cell, mass] : withdrawn)
            visit(cell * money.unit, p.bet, mass, sim::Ending::kWithdrawn, false);
        for (const auto& [cell, mass] : released) visit(cell * money.unit, p.bet, mass, sim::Ending::kReleased, false);
        afterBonus.ForEach([&](std::int64_t cell, double mass) {
            visit(cell * money.unit, p.bet, mass, sim::Ending::kPlayed, false);
        });
        afterSwitch.ForEach([&](std::int64_t cell, double mass) {
            visit(cell * money.unit, newBet, mass, sim::Ending::kPlayed, true);
        });
    };
    visitAll([&](std::int64_t balance, std::uint32_t bet, double mass, sim::Ending ending, bool isSwitched) {
        const sim::PlayerScore score = scoreOf(balance, bet, ending);
        const bool inRange =
            money.even ? evenJudge.InRange(static_cast<std::int32_t>(balance)) : paytableJudge.InRange(balance);
        const int bucket =
            money.even ? evenJudge.Bucket(static_cast<std::int32_t>(balance)) : paytableJudge.Bucket(balance);
        // The final balance goes to the tally in dollars: the balance times cents per unit, over
        // 100.
        AddFinal(t, TakeHomeOf(score, terms, deposit, money.centsPerUnit), score,
                 static_cast<double>(balance * money.centsPerUnit) / 100.0, inRange, bucket, isSwitched, mass);
        if (ending == sim::Ending::kWithdrawn) t.withdrawn += mass;
    });
    // The second pass reads the mean the first pass left in t.meanKept, so the two cannot be
    // merged into one pass.
    visitAll([&](std::int64_t balance, std::uint32_t bet, double mass, sim::Ending ending, bool) {
        const double offset =
            TakeHomeOf(scoreOf(balance, bet, ending), terms, deposit, money.centsPerUnit).dollars - t.meanKept;
        t.keptVariance += mass * offset * offset;
    });
    t.bonusPlayed = bonusShare;
    t.dropped = cash.Dropped() + afterBonus.Dropped() + afterSwitch.Dropped();
    // Money wagered is each walk's rounds times the bet it was walked at; the switched walk counts
    // only when a switch is on.
    t.wagered = static_cast<double>(cashBet) * cash.Rounds() + static_cast<double>(p.bet) * afterBonus.Rounds() +
                (switchOn ? static_cast<double>(newBet) * afterSwitch.Rounds() : 0.0);
    return Mix(base, p, {p.simulationCount}, tallies, cost);
}

}  // namespace dravolin::exact
