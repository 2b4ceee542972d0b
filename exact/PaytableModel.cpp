/*
 * Works out a paytable game's exact results without a parachute. One walk of balance mass starts
 * at the bet from the start balance and is played round by round, up to the run's round count.
 * Balances in the switch range pass to a second walk at the new bet, with their rounds left
 * converted. The finals of both walks are scored once into the tally and once more for their
 * spread around the mean the first pass left.
 */
#include "exact/PaytableModel.h"

#include "exact/LatticeWalk.h"
#include "exact/Meter.h"
#include "exact/Schedule.h"
#include "exact/Tally.h"
#include "sim/Game.h"
#include "sim/RunRules.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace dravolin::exact {
namespace {

constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();

// The most rounds a switched player plays on: those of the earliest switch, after round 0.
std::int64_t MostFurther(const sim::SimParams& p, std::int64_t rounds) {
    // Zero without a switch, or with no rounds to play.
    if (!sim::BetSwitchOn(p) || rounds <= 0) return 0;
    return sim::PaytableFurther(p.bet, p.newBet, rounds, 0);
}

// The lattice every balance of the run lies on: the greatest common divisor, in cents, of the
// start and every step at either bet.
std::int64_t LatticeUnit(const sim::RunInputs& inputs) {
    const sim::SimParams& p = inputs.params;
    // With a start of 1000 cents and outcomes returning 0 and 200 cents at a bet of 5, the steps
    // are -500 and +500, so the unit is 500.
    std::int64_t unit = sim::StartCents(p);
    for (const sim::Outcome& outcome : inputs.game.outcomes) {
        const std::int64_t gain = outcome.returnsCents - 100;
        unit = std::gcd(unit, gain * p.bet);
        if (sim::BetSwitchOn(p)) unit = std::gcd(unit, gain * p.newBet);
    }
    // A unit of 0 falls back to 1 so cells never divide by 0.
    return unit == 0 ? 1 : unit;
}

}  // namespace

std::optional<sim::Refusal> CheckPaytableExact(const sim::RunInputs& inputs) {
    sim::SimResults prepared;
    // The run's round count comes from PrepareRun, the same figure that bounds the walk in
    // ComputePaytableExact.
    sim::PrepareRun(inputs, prepared);
    const std::string limit = " more than the " + std::to_string(kMaxExactRounds) + " an exact answer allows";
    if (inputs.params.simulationCount <= 0) return std::nullopt;
    if (prepared.rounds > kMaxExactRounds) {
        return sim::Refusal{sim::Input::kRun,
                            "a player could play " + std::to_string(prepared.rounds) + " rounds," + limit};
    }
    if (const std::int64_t further = MostFurther(inputs.params, prepared.rounds); further > kMaxExactRounds) {
        return sim::Refusal{sim::Input::kRun, "after the bet switch a player could play " + std::to_string(further) +
                                                  " more rounds," + limit};
    }
    return std::nullopt;
}

ExactResults ComputePaytableExact(const sim::RunInputs& inputs, const ExactProgress* progress) {
    const sim::SimParams& p = inputs.params;
    const sim::Game& game = inputs.game;
    ExactResults base;
    sim::SimResults prepared;
    sim::PrepareRun(inputs, prepared);
    base.rounds = prepared.rounds;
    base.winProbability = prepared.winProbability;
    const double cost = 1.0 - sim::StatsOf(game).playedReturnPercent / 100.0;
    if (p.simulationCount <= 0) return WithoutPlayers(p, base, cost);

    Meter meter(progress);
    // A negative round count is played as none.
    const std::int64_t rounds = std::max<std::int32_t>(prepared.rounds, 0);
    meter.SetTotal(rounds + MostFurther(p, rounds));
    const std::int64_t unit = LatticeUnit(inputs);
    const std::vector<double> played = sim::PlayedProbabilities(game);
    const sim::PaytableSwitch switching(p);

    // A balance covers the bet from the first cell at or above bet * 100 cents. The start cell is
    // exact, since the unit divides the start.
    LatticeWalk first(MovesOf(game, played, p.bet, unit), CellAtOrAbove(std::int64_t{p.bet} * 100, unit));
    first.Add(sim::StartCents(p) / unit, 1.0);
    const std::uint32_t newBet = switching.On() ? sim::AsUnsigned(p.newBet) : 1u;
    CountDown<Meter> second(
        LatticeWalk(MovesOf(game, played, newBet, unit), CellAtOrAbove(std::int64_t{newBet} * 100, unit)), meter);
    // Cells that switch: at or above the switch balance, or between the new bet and it.
    const std::int64_t switchLow =
        switching.Up() ? CellAtOrAbove(switching.At(), unit) : CellAtOrAbove(switching.Cover(), unit);
    // Switching down has an upper cell, the switch balance rounded down; switching up has none.
    const std::int64_t switchHigh = switching.Up() ? kNoEnd : switching.At() / unit;
    // Round j plays every live balance once; the loop ends early when no mass is left to play.
    for (std::int64_t j = 0; j < rounds && !first.Empty(); ++j) {
        // The switch looks first: a balance below the bet may still cover the new one.
        first.Play();
        if (switching.On()) {
            const auto taken = first.Take(switchLow, switchHigh);
            // Players switching at round j go on for the further rounds PaytableFurther gives for
            // that round.
            if (!taken.empty()) second.Join(sim::PaytableFurther(p.bet, p.newBet, rounds, j), taken);
        }
        first.StopBelowCover();
        first.Trim();
        meter.Round();
    }
    // The switched players' finals, at the new bet.
    const LatticeWalk& after = second.Finish();

    const sim::PaytableJudge judge(p, inputs.terms);
    std::vector<Tally> tallies(1);
    Tally& t = tallies.front();
    const auto visitAll = [&](auto&& visit) {
        // Players who never switched end in the first walk at the bet; switched ones end in the
        // second, at the new bet.
        first.ForEach([&](std::int64_t cell, double mass) { visit(cell * unit, p.bet, mass, false); });
        after.ForEach([&](std::int64_t cell, double mass) { visit(cell * unit, newBet, mass, true); });
    };
    // The deposit in cents, as TakeHomeOf is given it here with one cent per unit.
    const std::int64_t deposit = std::int64_t{p.deposit} * 100;
    visitAll([&](std::int64_t cents, std::uint32_t bet, double mass, bool switched) {
        const sim::PlayerScore score = judge.Score(cents, bet);
        AddFinal(t, TakeHomeOf(score, inputs.terms, deposit, 1), score, static_cast<double>(cents) / 100.0,
                 judge.InRange(cents), judge.Bucket(cents), switched, mass);
    });
    // The spread around the mean, in a second pass.
    visitAll([&](std::int64_t cents, std::uint32_t bet, double mass, bool) {
        const double offset = TakeHomeOf(judge.Score(cents, bet), inputs.terms, deposit, 1).dollars - t.meanKept;
        t.keptVariance += mass * offset * offset;
    });
    // Money wagered is each walk's rounds times its bet; the second walk counts only when a switch
    // is on.
    t.dropped = first.Dropped() + after.Dropped();
    t.wagered = static_cast<double>(p.bet) * first.Rounds() +
                (switching.On() ? static_cast<double>(newBet) * after.Rounds() : 0.0);
    return Mix(base, p, {p.simulationCount}, tallies, cost);
}

}  // namespace dravolin::exact
