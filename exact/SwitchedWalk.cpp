#include "exact/SwitchedWalk.h"

#include "exact/Schedule.h"
#include "sim/RunRules.h"

namespace dravolin::exact {

// F falls as j grows, but where (limit - j - 1) x bet wraps past 2^32, as a part contribution's
// many rounds allow, it can rise again: sorting puts those in their place and leaves the rest in
// their order.
std::vector<std::pair<std::int64_t, double>> SwitchJoins(const ExactFirstPhase& first, const ExactFirstPhase::Group& g,
                                                         std::int32_t newBet, double& stopped) {
    std::vector<std::pair<std::int64_t, double>> joins;
    for (const auto& [j, mass] : first.switches) {
        if (j >= g.limit) break;
        const std::uint32_t further =
            sim::SwitchFurther(first.inputs.params.bet, newBet, g.limit, static_cast<std::uint32_t>(j));
        if (LimitWraps(j, further)) {
            stopped += mass;
        } else {
            joins.emplace_back(further, mass);
        }
    }
    const auto moreToGo = [](const auto& a, const auto& b) { return a.first > b.first; };
    if (!std::is_sorted(joins.begin(), joins.end(), moreToGo)) std::stable_sort(joins.begin(), joins.end(), moreToGo);
    return joins;
}

double JoinSwitches(SwitchedWalk& walk, const ExactFirstPhase& first, const ExactFirstPhase::Group& g,
                    std::int32_t newBet) {
    double stopped = 0.0;
    for (const auto& [further, mass] : SwitchJoins(first, g, newBet, stopped)) {
        walk.Join(further, {{first.inputs.params.newBetBalance, mass}});
    }
    return stopped;
}

std::int64_t SwitchedRounds(const ExactFirstPhase& first, std::int32_t newBet) {
    std::int64_t rounds = 0;
    if (!first.switchOn) return 0;
    for (const ExactFirstPhase::Group& g : first.groups) {
        double stopped = 0.0;
        const auto joins = SwitchJoins(first, g, newBet, stopped);
        if (!joins.empty()) rounds += joins.front().first;
    }
    return rounds;
}

}  // namespace dravolin::exact
