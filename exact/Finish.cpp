#include "exact/ExactPhases.h"
#include "exact/Meter.h"
#include "exact/Schedule.h"
#include "exact/SwitchedWalk.h"
#include "exact/Tally.h"
#include "exact/Walk.h"
#include "sim/GameKinds.h"
#include "sim/RunRules.h"

#include <vector>

namespace dravolin::exact {
namespace {

// One group's final distribution: the players who never switched, and the switched walk
// replayed from the switches of its rounds.
Tally FinishGroup(const ExactFirstPhase& first, const ExactFirstPhase::Group& g, std::int32_t newBet,
                  const sim::Judge& judge, Meter& meter) {
    const sim::SimParams& p = first.inputs.params;
    SwitchedWalk switched(Walk(first.switchOn ? newBet : 1, first.base.winProbability), meter);
    const double stopped = JoinSwitches(switched, first, g, newBet);
    const Walk& after = switched.Finish();
    Tally t = TallyFinals<sim::EvenKind>(judge, first.inputs, [&](auto&& visit) {
        for (const auto& [balance, mass] : g.finals) visit(Final{balance, p.bet, mass, sim::Ending::kPlayed, false});
        after.ForEach([&](std::int32_t balance, double mass) {
            visit(Final{balance, p.bet, mass, sim::Ending::kPlayed, true});
        });
        if (stopped != 0.0) visit(Final{p.newBetBalance, p.bet, stopped, sim::Ending::kPlayed, true});
    });
    t.dropped = g.dropped + after.Dropped();
    const double newBetDollars = first.switchOn ? newBet : 0.0;
    t.wagered = static_cast<double>(p.bet) * g.roundsAtBet + newBetDollars * after.Rounds();
    return t;
}

}  // namespace

ExactResults FinishExact(const ExactFirstPhase& first, std::int32_t newBet, const ExactProgress* progress) {
    const double costPerDollar = 1.0 - 2.0 * first.base.winProbability;
    if (first.inputs.params.simulationCount <= 0) return WithoutPlayers(first.inputs.params, first.base, costPerDollar);
    sim::SimParams params = first.inputs.params;
    params.newBet = newBet;
    const sim::Judge judge(params, first.inputs.terms);
    Meter meter(progress);
    if (meter.Reports()) meter.SetTotal(SwitchedRounds(first, newBet));
    std::vector<Tally> tallies;
    std::vector<std::int64_t> players;
    for (const ExactFirstPhase::Group& g : first.groups) {
        tallies.push_back(FinishGroup(first, g, newBet, judge, meter));
        players.push_back(g.players);
    }
    return Mix(first.base, first.inputs.params, players, tallies, costPerDollar);
}

}  // namespace dravolin::exact
