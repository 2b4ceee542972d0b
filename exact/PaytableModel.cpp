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
    if (!sim::BetSwitchOn(p) || rounds <= 0) return 0;
    return sim::PaytableFurther(p.bet, p.newBet, rounds, 0);
}

// The lattice every balance of the run lies on: the greatest common divisor, in cents, of the
// start and every step at either bet.
std::int64_t LatticeUnit(const sim::RunInputs& inputs) {
    const sim::SimParams& p = inputs.params;
    std::int64_t unit = sim::StartCents(p);
    for (const sim::Outcome& outcome : inputs.game.outcomes) {
        const std::int64_t gain = outcome.returnsCents - 100;
        unit = std::gcd(unit, gain * p.bet);
        if (sim::BetSwitchOn(p)) unit = std::gcd(unit, gain * p.newBet);
    }
    return unit == 0 ? 1 : unit;
}

// A round's moves at `bet` dollars in cells of `unit` cents: outcomes that move alike are one
// move, those that are never played none. In the order of the cells they move.
std::vector<LatticeWalk::Move> MovesOf(const sim::Game& game, const std::vector<double>& played, std::int64_t bet,
                                       std::int64_t unit) {
    std::vector<LatticeWalk::Move> moves;
    for (std::size_t k = 0; k < played.size(); ++k) {
        if (played[k] == 0.0) continue;
        const std::int64_t cells = (game.outcomes[k].returnsCents - 100) * bet / unit;
        const auto same = std::find_if(moves.begin(), moves.end(), [&](const auto& m) { return m.cells == cells; });
        if (same != moves.end()) {
            same->chance += played[k];
        } else {
            moves.push_back({cells, played[k]});
        }
    }
    std::sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) { return a.cells < b.cells; });
    return moves;
}

std::int64_t CellAtOrAbove(std::int64_t cents, std::int64_t unit) {
    return cents >= 0 ? (cents + unit - 1) / unit : -((-cents) / unit);
}

// Players who switched walk on from the round they switched in with F rounds to go; F falls
// as the rounds go, so one walk counting down the rounds left serves them all.
class CountDown {
public:
    CountDown(LatticeWalk walk, Meter& meter) : m_walk(std::move(walk)), m_meter(meter) {}

    void Join(std::int64_t further, const std::vector<std::pair<std::int64_t, double>>& cells) {
        if (m_remaining >= 0) Advance(m_remaining - further);
        m_remaining = further;
        for (const auto& [cell, mass] : cells) m_walk.Add(cell, mass);
    }

    const LatticeWalk& Finish() {
        Advance(std::max<std::int64_t>(m_remaining, 0));
        m_remaining = 0;
        return m_walk;
    }

private:
    void Advance(std::int64_t rounds) {
        for (std::int64_t k = 0; k < rounds && !m_walk.Empty(); ++k) {
            m_walk.Step();
            m_walk.Trim();
            m_meter.Round();
        }
    }

    LatticeWalk m_walk;
    Meter& m_meter;
    std::int64_t m_remaining = -1;  // -1: nobody has switched yet
};

// One final balance's players into `t`, in dollars.
void TallyFinal(const sim::PaytableJudge& judge, const sim::SimParams& p, std::int64_t cents, std::uint32_t bet,
                double mass, bool switched, Tally& t) {
    const sim::PlayerScore score = judge.Score(cents, bet);
    if (score.Lost()) t.lost += mass;
    if (judge.InRange(cents)) t.inRange += mass;
    if (switched) t.switched += mass;
    if (const int bucket = judge.Bucket(cents); bucket >= 0) t.buckets[bucket] += mass;
    if (score.Capped()) t.capped += mass;
    if (score.Profit(std::int64_t{p.deposit} * 100)) t.profit += mass;
    const double cash = static_cast<double>(score.cash) / 100.0;
    t.meanKept += mass * cash;
    t.meanBalance += mass * (static_cast<double>(cents) / 100.0);
    t.cash.emplace_back(cash, mass);
}

}  // namespace

std::optional<sim::Refusal> CheckPaytableExact(const sim::RunInputs& inputs) {
    sim::SimResults prepared;
    sim::PrepareRun(inputs, prepared);
    const std::string limit = " more than the " + std::to_string(kMaxExactRounds) + " an exact answer allows";
    if (inputs.params.simulationCount <= 0) return std::nullopt;
    if (prepared.rounds > kMaxExactRounds) {
        return sim::Refusal{sim::Input::kRun, "a player could play " + std::to_string(prepared.rounds) + " rounds," + limit};
    }
    if (const std::int64_t further = MostFurther(inputs.params, prepared.rounds); further > kMaxExactRounds) {
        return sim::Refusal{sim::Input::kRun,
                            "after the bet switch a player could play " + std::to_string(further) + " more rounds," + limit};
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
    const std::int64_t rounds = std::max<std::int32_t>(prepared.rounds, 0);
    meter.SetTotal(rounds + MostFurther(p, rounds));
    const std::int64_t unit = LatticeUnit(inputs);
    const std::vector<double> played = sim::PlayedProbabilities(game);
    const sim::PaytableSwitch switching(p);

    LatticeWalk first(MovesOf(game, played, p.bet, unit), CellAtOrAbove(std::int64_t{p.bet} * 100, unit));
    first.Add(sim::StartCents(p) / unit, 1.0);
    const std::uint32_t newBet = switching.On() ? sim::AsUnsigned(p.newBet) : 1u;
    CountDown second(LatticeWalk(MovesOf(game, played, newBet, unit), CellAtOrAbove(std::int64_t{newBet} * 100, unit)),
                     meter);
    // Cells that switch: at or above the switch balance, or between the new bet and it.
    const std::int64_t switchLow = switching.Up() ? CellAtOrAbove(switching.At(), unit)
                                                  : CellAtOrAbove(switching.Cover(), unit);
    const std::int64_t switchHigh = switching.Up() ? kNoEnd : switching.At() / unit;
    for (std::int64_t j = 0; j < rounds && !first.Empty(); ++j) {
        first.Step();
        if (switching.On()) {
            const auto taken = first.Take(switchLow, switchHigh);
            if (!taken.empty()) second.Join(sim::PaytableFurther(p.bet, p.newBet, rounds, j), taken);
        }
        first.Trim();
        meter.Round();
    }
    const LatticeWalk& after = second.Finish();

    const sim::PaytableJudge judge(p, inputs.terms);
    std::vector<Tally> tallies(1);
    Tally& t = tallies.front();
    const auto visitAll = [&](auto&& visit) {
        first.ForEach([&](std::int64_t cell, double mass) { visit(cell * unit, p.bet, mass, false); });
        after.ForEach([&](std::int64_t cell, double mass) { visit(cell * unit, newBet, mass, true); });
    };
    visitAll([&](std::int64_t cents, std::uint32_t bet, double mass, bool switched) {
        TallyFinal(judge, p, cents, bet, mass, switched, t);
    });
    // The spread around the mean, in a second pass.
    visitAll([&](std::int64_t cents, std::uint32_t bet, double mass, bool) {
        const double offset = static_cast<double>(judge.Score(cents, bet).cash) / 100.0 - t.meanKept;
        t.keptVariance += mass * offset * offset;
    });
    t.dropped = first.Dropped() + after.Dropped();
    t.wagered = static_cast<double>(p.bet) * first.Rounds() +
                (switching.On() ? static_cast<double>(newBet) * after.Rounds() : 0.0);
    return Mix(base, p, {p.simulationCount}, tallies, cost);
}

}  // namespace dravolin::exact
