#include "exact/ExactPhases.h"
#include "exact/Meter.h"
#include "exact/Schedule.h"
#include "exact/Walk.h"
#include "sim/RunRules.h"

#include <algorithm>

namespace dravolin::exact {
namespace {

// The players at the first bet, walked to the longest group's limit, with the probability
// that lands on the switch balance taken out in each round.
ExactFirstPhase WalkFirstPhase(const sim::RunInputs& inputs, ExactResults base, Meter& meter) {
    const sim::SimParams& p = inputs.params;
    ExactFirstPhase first;
    first.inputs = inputs;
    first.base = base;
    first.switchOn = sim::BetSwitchOn(p);
    Walk walk(EffectiveStep(p.bet), EffectiveUp(p.bet, base.winProbability));
    std::vector<bool> finished;
    for (const Group& g : HalfwayGroups(p.simulationCount, base.rounds)) {
        first.groups.push_back({g.limit, g.players, {}, 0.0, 0.0});
        finished.push_back(false);
    }
    const auto finish = [&](std::size_t i) {
        ExactFirstPhase::Group& g = first.groups[i];
        walk.ForEach([&](std::int32_t balance, double mass) { g.finals.emplace_back(balance, mass); });
        g.dropped = walk.Dropped();
        g.roundsAtBet = walk.Rounds();
        finished[i] = true;
    };

    const std::int32_t start = sim::StartBalance(p);
    walk.Add(start, 1.0);
    std::int32_t longest = 0;
    for (std::size_t i = 0; i < first.groups.size(); ++i) {
        if (start <= 0 || first.groups[i].limit <= 0)
            finish(i);
        else
            longest = std::max(longest, first.groups[i].limit);
    }
    if (!first.switchOn && p.bet < (std::uint32_t{1} << 31)) {
        // Nothing to look at between the groups' limits: walked as many rounds at a time.
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < first.groups.size(); ++i) {
            if (!finished[i]) order.push_back(i);
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return first.groups[a].limit < first.groups[b].limit; });
        std::int32_t done = 0;
        for (const std::size_t i : order) {
            walk.Advance(first.groups[i].limit - done, meter);
            done = first.groups[i].limit;
            finish(i);
        }
        return first;
    }
    for (std::int32_t j = 0; j < longest && !walk.Empty(); ++j) {
        walk.Step();
        if (first.switchOn) {
            const double mass = walk.Take(p.newBetBalance);
            if (mass != 0.0) first.switches.emplace_back(j, mass);
        }
        walk.Trim();
        for (std::size_t i = 0; i < first.groups.size(); ++i) {
            if (!finished[i] && first.groups[i].limit == j + 1) finish(i);
        }
        meter.Round();
    }
    for (std::size_t i = 0; i < first.groups.size(); ++i) {
        if (!finished[i]) finish(i);
    }
    return first;
}

}  // namespace

ExactFirstPhase ComputeExactFirstPhase(const sim::RunInputs& inputs, const ExactProgress* progress) {
    Meter meter(progress);
    const RoundsNeeded needed = RoundsNeededFor(inputs);
    meter.SetTotal(needed.longest + 2 * needed.further);
    return WalkFirstPhase(inputs, Prepared(inputs), meter);
}

}  // namespace dravolin::exact
