#include "exact/ExactPhases.h"
#include "exact/Meter.h"
#include "exact/Percentiles.h"
#include "exact/Schedule.h"
#include "exact/SwitchedWalk.h"
#include "exact/Tally.h"
#include "exact/Walk.h"
#include "sim/RunRules.h"

#include <algorithm>
#include <optional>

namespace dravolin::exact {

using sim::AsUnsigned;

namespace {

// Adds the players who end on `balance` to the planner's sums.
void AddCash(const sim::Judge& judge, const sim::OfferTerms& terms, std::uint32_t deposit, std::int32_t balance,
             double mass, ExactPhaseSummary::Group& into) {
    const sim::PlayerScore score = judge.Score(balance);
    const TakeHome home = TakeHomeOf(score, terms, std::int64_t{deposit} * 100, 100);
    if (score.Lost()) into.lost += mass;
    if (score.Capped()) into.capped += mass;
    if (home.profit) into.profit += mass;
    into.cash += mass * home.dollars;
    into.cashback += mass * home.cashback;
    into.cashes.emplace_back(home.dollars, mass);
}

}  // namespace

ExactPhaseSummary SummariseFirstPhase(const ExactFirstPhase& first) {
    const sim::Judge judge(first.inputs.params, first.inputs.terms);
    ExactPhaseSummary summary;
    for (const ExactFirstPhase::Group& g : first.groups) {
        ExactPhaseSummary::Group& s = summary.groups.emplace_back();
        for (const auto& [balance, mass] : g.finals) AddCash(judge, first.inputs.terms, first.inputs.params.deposit, balance, mass, s);
        std::sort(s.cashes.begin(), s.cashes.end());
    }
    return summary;
}

ExactPlanFigures FinishExactFigures(const ExactFirstPhase& first, const ExactPhaseSummary& summary, std::int32_t newBet,
                                    const ExactProgress* progress) {
    const sim::SimParams& p = first.inputs.params;
    const sim::Judge judge(p, first.inputs.terms);
    Meter meter(progress);
    if (meter.Reports()) meter.SetTotal(SwitchedRounds(first, newBet));
    const double n = p.simulationCount;
    double lost = 0.0, profit = 0.0, capped = 0.0, cash = 0.0, wagered = 0.0, switched = 0.0, cashback = 0.0;
    // Sorted runs of (cash, probability) with the share of players they stand for, merged for
    // the percentiles.
    std::vector<WeightedRun> runs;
    // Each group's sums: those of its players who never switched, then the others added.
    std::vector<ExactPhaseSummary::Group> sums;
    // When the new bet divides the bet, a player of the second halfway group owes exactly
    // d = bet / newBet rounds more after the switch than one of the first who switched in the
    // same round, as long as no product or limit wraps: one walk then serves both groups.
    std::optional<SwitchedWalk> carried;
    double stopped = 0.0;  // the carried walk's players whose round limit wrapped
    std::int64_t d = 0;
    const bool oneWalk = first.switchOn && first.groups.size() == 2 &&
                         first.groups[1].limit == first.groups[0].limit + 1 && p.bet % AsUnsigned(newBet) == 0 &&
                         std::uint64_t{AsUnsigned(first.groups[1].limit)} * p.bet < (std::uint64_t{1} << 32) &&
                         (first.switches.empty() ||
                          !LimitWraps(first.switches.front().first,
                                      sim::SwitchFurther(p.bet, newBet, first.groups[1].limit,
                                                         static_cast<std::uint32_t>(first.switches.front().first))));
    if (oneWalk) d = p.bet / AsUnsigned(newBet);
    for (std::size_t i = 0; i < first.groups.size(); ++i) {
        if (!oneWalk) {
            carried.reset();
            stopped = 0.0;
        }
        const ExactFirstPhase::Group& g = first.groups[i];
        const ExactPhaseSummary::Group& s = summary.groups[i];
        const double players = static_cast<double>(g.players);
        // The switched players' cashes start empty: the others' are the summary's own run.
        ExactPhaseSummary::Group& sum =
            sums.emplace_back(ExactPhaseSummary::Group{s.lost, s.profit, s.capped, s.cash, s.cashback, {}});
        double switchedShare = 0.0;
        double switchedRoundsPlayed = 0.0;
        if (first.switchOn) {
            if (!carried) {
                carried.emplace(Walk(newBet, first.base.winProbability), meter);
                stopped = JoinSwitches(*carried, first, g, newBet);
            } else {
                // The second group's players switched after round j play d rounds more than the
                // first group's: its walk is the first's, d rounds on, with the switch of the
                // last round added.
                carried->Advance(d);
                if (!first.switches.empty() && first.switches.back().first == g.limit - 1) {
                    carried->Join(0, {{p.newBetBalance, first.switches.back().second}});
                }
            }
            const Walk& switched = carried->Finish();
            const auto visit = [&](std::int32_t balance, double mass) {
                AddCash(judge, first.inputs.terms, p.deposit, balance, mass, sum);
                switchedShare += mass;
            };
            switched.ForEach(visit);
            if (stopped != 0.0) visit(p.newBetBalance, stopped);
            switchedRoundsPlayed = switched.Rounds();
        }
        lost += players * sum.lost;
        profit += players * sum.profit;
        capped += players * sum.capped;
        cash += players * sum.cash;
        cashback += players * sum.cashback;
        switched += players * switchedShare;
        wagered += players * (static_cast<double>(p.bet) * g.roundsAtBet +
                              (first.switchOn ? static_cast<double>(newBet) : 0.0) * switchedRoundsPlayed);
        if (!s.cashes.empty()) runs.push_back({s.cashes.data(), s.cashes.data() + s.cashes.size(), players / n});
    }
    // The runs point into `sums`, which has stopped growing.
    for (std::size_t i = 0; i < sums.size(); ++i) {
        AddSortedRuns(sums[i].cashes, static_cast<double>(first.groups[i].players) / n, runs);
    }

    ExactPlanFigures f;
    f.rounds = first.base.rounds;
    f.averageWin = cash / n - static_cast<double>(p.deposit);
    f.lostPercent = lost / n * 100.0;
    f.profitPercent = profit / n * 100.0;
    f.cappedPercent = capped / n * 100.0;
    f.averageWagered = wagered / n;
    f.newBetPercent = switched / n * 100.0;
    f.netWinPercentiles = MergedPercentiles(std::move(runs), static_cast<double>(p.deposit));
    f.averageCashback = cashback / n;
    return f;
}

}  // namespace dravolin::exact
