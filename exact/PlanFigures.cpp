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

// When the new bet divides the bet, a player of the second halfway group owes exactly
// d = bet / newBet rounds more after the switch than one of the first who switched in the
// same round, as long as no product or limit wraps: one walk then serves both groups.
bool OneWalkServesBoth(const ExactFirstPhase& first, std::int32_t newBet) {
    const sim::SimParams& p = first.inputs.params;
    return first.switchOn && first.groups.size() == 2 && first.groups[1].limit == first.groups[0].limit + 1 &&
           p.bet % AsUnsigned(newBet) == 0 &&
           std::uint64_t{AsUnsigned(first.groups[1].limit)} * p.bet < (std::uint64_t{1} << 32) &&
           (first.switches.empty() ||
            !LimitWraps(first.switches.front().first,
                        sim::SwitchFurther(p.bet, newBet, first.groups[1].limit,
                                           static_cast<std::uint32_t>(first.switches.front().first))));
}

// The walks of the switched players, group after group: one of each group's own, or the first
// group's carried on to the second when one walk serves both.
class SwitchedWalks {
public:
    SwitchedWalks(const ExactFirstPhase& first, std::int32_t newBet, Meter& meter)
        : m_first(first), m_newBet(newBet), m_meter(meter), m_oneWalk(OneWalkServesBoth(first, newBet)) {
        if (m_oneWalk) m_d = first.inputs.params.bet / AsUnsigned(newBet);
    }

    // The finished walk of the next group, `g`.
    const Walk& Next(const ExactFirstPhase::Group& g) {
        if (!m_oneWalk) {
            m_carried.reset();
            m_stopped = 0.0;
        }
        if (!m_carried) {
            m_carried.emplace(Walk(m_newBet, m_first.base.winProbability), m_meter);
            m_stopped = JoinSwitches(*m_carried, m_first, g, m_newBet);
        } else {
            // The second group's players switched after round j play d rounds more than the
            // first group's: its walk is the first's, d rounds on, with the switch of the last
            // round added.
            m_carried->Advance(m_d);
            if (!m_first.switches.empty() && m_first.switches.back().first == g.limit - 1) {
                m_carried->Join(0, {{m_first.inputs.params.newBetBalance, m_first.switches.back().second}});
            }
        }
        return m_carried->Finish();
    }

    // The walk's players whose round limit wrapped: they stay on the switch balance.
    double Stopped() const { return m_stopped; }

private:
    const ExactFirstPhase& m_first;
    std::int32_t m_newBet;
    Meter& m_meter;
    bool m_oneWalk;
    std::int64_t m_d = 0;
    std::optional<SwitchedWalk> m_carried;
    double m_stopped = 0.0;
};

// Adds a group's switched players, those of `switched` and the `stopped` ones, to its sums;
// the share of the group they are.
double AddSwitched(const sim::Judge& judge, const ExactFirstPhase& first, const Walk& switched, double stopped,
                   ExactPhaseSummary::Group& sum) {
    const sim::SimParams& p = first.inputs.params;
    double share = 0.0;
    const auto visit = [&](std::int32_t balance, double mass) {
        AddCash(judge, first.inputs.terms, p.deposit, balance, mass, sum);
        share += mass;
    };
    switched.ForEach(visit);
    if (stopped != 0.0) visit(p.newBetBalance, stopped);
    return share;
}

// The sums over every group, each weighed by its players.
struct Totals {
    double lost = 0.0, profit = 0.0, capped = 0.0, cash = 0.0, wagered = 0.0, switched = 0.0, cashback = 0.0;

    void Add(double players, const ExactPhaseSummary::Group& sum, double switchedShare, double wageredEach) {
        lost += players * sum.lost;
        profit += players * sum.profit;
        capped += players * sum.capped;
        cash += players * sum.cash;
        cashback += players * sum.cashback;
        switched += players * switchedShare;
        wagered += players * wageredEach;
    }
};

ExactPlanFigures FiguresOf(const ExactFirstPhase& first, const Totals& t, std::vector<WeightedRun> runs) {
    const sim::SimParams& p = first.inputs.params;
    const double n = p.simulationCount;
    ExactPlanFigures f;
    f.rounds = first.base.rounds;
    f.averageWin = t.cash / n - static_cast<double>(p.deposit);
    f.lostPercent = t.lost / n * 100.0;
    f.profitPercent = t.profit / n * 100.0;
    f.cappedPercent = t.capped / n * 100.0;
    f.averageWagered = t.wagered / n;
    f.newBetPercent = t.switched / n * 100.0;
    f.netWinPercentiles = MergedPercentiles(std::move(runs), static_cast<double>(p.deposit));
    f.averageCashback = t.cashback / n;
    return f;
}

}  // namespace

ExactPhaseSummary SummariseFirstPhase(const ExactFirstPhase& first) {
    const sim::Judge judge(first.inputs.params, first.inputs.terms);
    ExactPhaseSummary summary;
    for (const ExactFirstPhase::Group& g : first.groups) {
        ExactPhaseSummary::Group& s = summary.groups.emplace_back();
        for (const auto& [balance, mass] : g.finals)
            AddCash(judge, first.inputs.terms, first.inputs.params.deposit, balance, mass, s);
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
    Totals totals;
    // Sorted runs of (cash, probability) with the share of players they stand for, merged for
    // the percentiles.
    std::vector<WeightedRun> runs;
    // Each group's sums: those of its players who never switched, then the others added.
    std::vector<ExactPhaseSummary::Group> sums;
    SwitchedWalks walks(first, newBet, meter);
    for (std::size_t i = 0; i < first.groups.size(); ++i) {
        const ExactFirstPhase::Group& g = first.groups[i];
        const ExactPhaseSummary::Group& s = summary.groups[i];
        const double players = static_cast<double>(g.players);
        // The switched players' cashes start empty: the others' are the summary's own run.
        ExactPhaseSummary::Group& sum =
            sums.emplace_back(ExactPhaseSummary::Group{s.lost, s.profit, s.capped, s.cash, s.cashback, {}});
        double switchedShare = 0.0;
        double switchedRoundsPlayed = 0.0;
        if (first.switchOn) {
            const Walk& switched = walks.Next(g);
            switchedShare = AddSwitched(judge, first, switched, walks.Stopped(), sum);
            switchedRoundsPlayed = switched.Rounds();
        }
        totals.Add(players, sum, switchedShare,
                   static_cast<double>(p.bet) * g.roundsAtBet +
                       (first.switchOn ? static_cast<double>(newBet) : 0.0) * switchedRoundsPlayed);
        if (!s.cashes.empty()) runs.push_back({s.cashes.data(), s.cashes.data() + s.cashes.size(), players / n});
    }
    // The runs point into `sums`, which has stopped growing.
    for (std::size_t i = 0; i < sums.size(); ++i) {
        AddSortedRuns(sums[i].cashes, static_cast<double>(first.groups[i].players) / n, runs);
    }
    return FiguresOf(first, totals, std::move(runs));
}

}  // namespace dravolin::exact
