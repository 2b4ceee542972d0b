#include "exact/Schedule.h"

#include "sim/RunRules.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

namespace dravolin::exact {
namespace {

using sim::AsSigned;
using sim::AsUnsigned;

constexpr std::int64_t kTwoTo31 = std::int64_t{1} << 31;
constexpr std::int64_t kTwoTo32 = std::int64_t{1} << 32;

}  // namespace

std::vector<Group> HalfwayGroups(std::int32_t simulationCount, std::int32_t rounds) {
    const std::int32_t firstHalf = simulationCount / 2;
    std::vector<Group> groups;
    if (sim::HalfwayRaises(rounds)) {
        groups.push_back({rounds, firstHalf});
        groups.push_back({sim::SecondHalfRounds(rounds), simulationCount - firstHalf});
    } else {
        groups.push_back({rounds, simulationCount});
    }
    std::erase_if(groups, [](const Group& g) { return g.players == 0; });
    return groups;
}

std::int64_t EffectiveStep(std::uint32_t bet) {
    if (bet == 0) return 1;  // no round is ever played
    return bet < kTwoTo31 ? bet : kTwoTo32 - bet;
}

double EffectiveUp(std::uint32_t bet, double winProbability) {
    return bet < kTwoTo31 ? winProbability : 1.0 - winProbability;
}

bool LimitWraps(std::int64_t j, std::uint32_t further) {
    return j + 1 + std::int64_t{further} > std::numeric_limits<std::int32_t>::max();
}

ExactResults Prepared(const sim::RunInputs& inputs) {
    sim::SimResults prepared;
    sim::PrepareRun(inputs, prepared);
    ExactResults exact;
    exact.rounds = prepared.rounds;
    exact.winThreshold = sim::WinThreshold(prepared.winProbability);
    exact.winProbability = exact.winThreshold / static_cast<double>(sim::kDrawCount);
    return exact;
}

RoundsNeeded RoundsNeededFor(const sim::RunInputs& inputs) {
    const sim::SimParams& params = inputs.params;
    RoundsNeeded needed;
    if (params.simulationCount <= 0) return needed;
    const std::int32_t start = sim::StartBalance(params);
    if (start <= 0) return needed;  // nobody plays a round
    const ExactResults prepared = Prepared(inputs);
    const std::vector<Group> groups = HalfwayGroups(params.simulationCount, prepared.rounds);
    for (const Group& g : groups) needed.longest = std::max<std::int64_t>(needed.longest, g.limit);
    if (needed.longest <= 0 || !sim::BetSwitchOn(params)) return needed;

    // The rounds after which the balance can first land on the switch balance.
    const std::int64_t step = EffectiveStep(params.bet);
    const std::int64_t distance = std::int64_t{params.newBetBalance} - start;
    if (distance % step != 0) return needed;
    const std::int64_t steps = std::abs(distance) / step;
    const double up = EffectiveUp(params.bet, prepared.winProbability);
    const std::int64_t first = steps == 0 ? 2 : steps;
    std::int64_t stride = 2;
    if (up == 0.0 || up == 1.0) {
        // Only the straight path exists.
        if (steps == 0 || (up == 1.0) != (distance > 0)) return needed;
        stride = kTwoTo32;
    }
    // F falls as j grows, so the first switch that does not wrap the round limit plays longest;
    // unless (limit - j - 1) x bet can wrap past 2^32, when every switch has to be asked.
    for (const Group& g : groups) {
        const bool productWraps = std::uint64_t{AsUnsigned(g.limit)} * params.bet >= (std::uint64_t{1} << 32);
        for (std::int64_t played = first; played <= g.limit; played += stride) {
            const std::uint32_t rounds =
                sim::SwitchFurther(params.bet, params.newBet, g.limit, static_cast<std::uint32_t>(played - 1));
            if (!LimitWraps(played - 1, rounds)) {
                needed.further = std::max<std::int64_t>(needed.further, rounds);
                if (!productWraps) break;
            }
        }
    }
    return needed;
}

}  // namespace dravolin::exact
