#include "exact/SpinsModel.h"

#include "exact/CountDown.h"
#include "exact/Lattice.h"
#include "exact/LatticeModel.h"
#include "exact/LatticeWalk.h"
#include "exact/Meter.h"
#include "exact/RoundLimit.h"
#include "exact/SpinWinnings.h"
#include "exact/Tally.h"
#include "sim/GameKinds.h"
#include "sim/RunRules.h"

#include <cmath>
#include <utility>
#include <vector>

namespace dravolin::exact {
namespace {

using Cells = std::vector<std::pair<std::int64_t, double>>;
using Walk = CountDown<LatticeWalk, Meter>;

// The rounds of the most the spins can win, and the most a switched player owes after them.
std::pair<std::int64_t, std::int64_t> MostRounds(const sim::RunInputs& inputs) {
    const sim::SimParams& p = inputs.params;
    const std::int64_t most = sim::MostSpinCents(inputs) * inputs.terms.freeSpins;
    const auto rounds = static_cast<std::int64_t>(sim::SpinWageringRounds(inputs, most));
    const std::int64_t further =
        sim::BetSwitchOn(p) && rounds > 0 ? sim::PaytableFurther(p.bet, p.newBet, rounds, 0) : 0;
    return {rounds, further};
}

}  // namespace

std::optional<sim::Refusal> CheckSpinsExact(const sim::RunInputs& inputs) {
    if (inputs.params.simulationCount <= 0) return std::nullopt;
    if (sim::InfoOf(sim::ModeOf(inputs)).sticky) {
        return sim::Refusal{sim::Input::kRun,
                            "a sticky bonus won by free spins comes off each player's own winnings, "
                            "which an exact answer does not follow"};
    }
    const auto [rounds, further] = MostRounds(inputs);
    if (std::optional<sim::Refusal> refusal = RefuseRounds(Walker::kPlayer, rounds)) return refusal;
    return RefuseRounds(Walker::kSwitched, further);
}

std::optional<sim::Refusal> CheckSpinsMemory(const sim::RunInputs& inputs, std::uint64_t memory) {
    return CheckLatticeMemory(sim::PlayedInCents(inputs), memory);
}

ExactResults ComputeSpinsExact(const sim::RunInputs& original, const ExactProgress* progress) {
    using Kind = sim::PaytableKind;
    const sim::RunInputs inputs = sim::PlayedInCents(original);
    const sim::SimParams& p = inputs.params;
    const bool switchOn = sim::BetSwitchOn(p);
    const std::uint32_t newBet = switchOn ? sim::AsUnsigned(p.newBet) : 1u;
    Lattice lattice(inputs, {p.deposit}, {p.bet, switchOn ? newBet : 0u});

    sim::SimResults prepared;
    sim::PrepareRun(inputs, prepared);
    ExactResults base;
    base.rounds = prepared.rounds;
    base.winProbability = prepared.winProbability;
    const double cost = lattice.CostPerDollar();
    if (p.simulationCount <= 0) {
        ExactResults none = WithoutPlayers(p, base, cost);
        none.spinWinnings = 0.0 / p.simulationCount;
        none.noSpinWinPercent = 0.0 / p.simulationCount * 100.0;
        return none;
    }

    Meter meter(progress);
    const auto [mostRounds, mostFurther] = MostRounds(inputs);
    meter.SetTotal(inputs.terms.freeSpins + mostRounds + mostFurther);
    const SpinWinnings won = SpinWinningsOf(inputs, meter);
    // The walk is as long as the most that is likely enough to be walked asks.
    for (std::size_t i = won.mass.size(); i-- > 0;) {
        if (won.mass[i] < kExactDropThreshold) continue;
        const auto rounds = static_cast<std::int64_t>(sim::SpinWageringRounds(inputs, won.Cents(i)));
        const std::int64_t further = switchOn && rounds > 0 ? sim::PaytableFurther(p.bet, p.newBet, rounds, 0) : 0;
        meter.SetTotal(inputs.terms.freeSpins + rounds + further);
        break;
    }
    lattice.KeepOn(won.unit);
    const std::int64_t unit = lattice.Unit();
    const std::int64_t deposit = std::int64_t{p.deposit} * 100;

    const SwitchCells switching = lattice.Switching(p);
    Walk switched(LatticeWalk(lattice.Moves(newBet), lattice.Cover(newBet, false)), meter);
    Walk bonus(LatticeWalk(lattice.Moves(p.bet), lattice.Cover(p.bet, false)), meter);
    const auto takeSwitches = [&](std::int64_t left) {
        if (switching.low == kNoEnd) return;
        const Cells taken = bonus.Players().Take(switching.low, switching.high);
        if (taken.empty()) return;
        switched.Join(left * p.bet / newBet, taken);
    };
    // The most won joins first, with the most rounds to play: the rounds never rise as the
    // winnings fall.
    // Winnings too unlikely to matter are dropped as a walk's edges are: they would only keep the
    // walk from taking many rounds at once between the amounts that do.
    double spinCents = 0.0;
    double noWin = 0.0;
    double dropped = won.dropped;
    for (std::size_t i = won.mass.size(); i-- > 0;) {
        const double mass = won.mass[i];
        const std::int64_t cents = won.Cents(i);
        spinCents += mass * static_cast<double>(cents);
        if (cents == 0) noWin += mass;
        if (mass < kExactDropThreshold) {
            dropped += mass;
            continue;
        }
        const auto rounds = static_cast<std::int64_t>(sim::SpinWageringRounds(inputs, cents));
        const Cells start{{(deposit + cents) / unit, mass}};
        if (switching.low == kNoEnd) {
            bonus.Join(rounds, start);
        } else {
            bonus.Join(rounds, start, takeSwitches);
        }
    }
    const LatticeWalk& afterBonus = switching.low == kNoEnd ? bonus.Finish() : bonus.Finish(takeSwitches);
    const LatticeWalk& afterSwitch = switched.Finish();

    const Kind::Judge judge(p, inputs.terms);
    std::vector<Tally> tallies{TallyFinals<Kind>(judge, inputs, [&](auto&& visit) {
        afterBonus.ForEach([&](std::int64_t cell, double mass) {
            visit(Final{cell * unit, p.bet, mass, sim::Ending::kPlayed, false});
        });
        afterSwitch.ForEach([&](std::int64_t cell, double mass) {
            visit(Final{cell * unit, newBet, mass, sim::Ending::kPlayed, true});
        });
    })};
    Tally& t = tallies.front();
    t.dropped = dropped + afterBonus.Dropped() + afterSwitch.Dropped();
    t.wagered = static_cast<double>(p.bet) * afterBonus.Rounds() +
                (switchOn ? static_cast<double>(newBet) * afterSwitch.Rounds() : 0.0);
    ExactResults exact = Mix(base, p, {p.simulationCount}, tallies, cost);
    const double n = p.simulationCount;
    exact.spinWinnings = spinCents / 100.0;
    exact.noSpinWinPercent = noWin * 100.0;
    exact.offerStandardErrors.noSpinWinPercent = std::sqrt(noWin * (1.0 - noWin) / n) * 100.0;
    return exact;
}

}  // namespace dravolin::exact
