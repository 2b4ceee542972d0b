#include "plan/BetPlanner.h"

#include "exact/ExactPhases.h"
#include "sim/RunRules.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace dravolin::plan {
namespace {

// The plans that share a first phase: one flat plan, or every new bet on one bet and switch
// balance. The set lists them one after another.
struct Unit {
    std::size_t first = 0;
    std::size_t count = 0;
};

// A paytable game's plans each walk on their own.
std::vector<Unit> UnitsOf(const PlanRequest& request, const PlanSet& set) {
    std::vector<Unit> units;
    for (std::size_t i = 0; i < set.plans.size(); ++i) {
        const Plan& p = set.plans[i];
        if (!units.empty() && !p.Flat() && sim::IsEven(request.games[p.game]) && !request.terms.parachute) {
            const Plan& head = set.plans[units.back().first];
            if (!head.Flat() && head.game == p.game && head.bet == p.bet && head.onBalance == p.onBalance) {
                ++units.back().count;
                continue;
            }
        }
        units.push_back({i, 1});
    }
    return units;
}

// Whether the balance can land on `balance` from the start, moving by the bet each round.
bool OnLattice(const sim::SimParams& offer, std::int32_t bet, std::int32_t balance) {
    const std::int64_t start = static_cast<std::int32_t>(offer.deposit + offer.bonus);
    return (std::int64_t{balance} - start) % bet == 0;
}

// Whether a run of `inputs` can be played and answered exactly.
bool Playable(const sim::RunInputs& inputs) { return !sim::CheckTerms(inputs) && !exact::CheckExact(inputs); }

double Score(const PlanFigures& f, Objective objective) {
    switch (objective) {
    case Objective::kAverageWin: return f.averageWin;
    case Objective::kProfit: return f.profitPercent;
    case Objective::kMedian: return f.netWinPercentiles.p50;
    }
    return f.averageWin;
}

// Not-a-number ranks below every number.
bool Better(double a, double b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a > b;
}

}  // namespace

PlanFigures FiguresOf(const Plan& plan, const exact::ExactResults& e) { return {e, plan}; }

sim::SimParams PlanParams(const sim::SimParams& offer, const Plan& plan) {
    sim::SimParams p = offer;
    p.bet = static_cast<std::uint32_t>(plan.bet);
    p.newBet = plan.Flat() ? sim::kBetSwitchOff : plan.newBet;
    p.newBetBalance = plan.Flat() ? sim::kBetSwitchOff : plan.onBalance;
    return p;
}

sim::RunInputs PlanInputs(const PlanRequest& request, const Plan& plan) {
    sim::RunInputs inputs{PlanParams(request.offer, plan), request.terms, request.games[plan.game]};
    if (plan.cashBet != 0) inputs.terms.cashBet = plan.cashBet;
    if (plan.cashOutAt != 0) inputs.terms.cashOutAt = plan.cashOutAt;
    return inputs;
}

std::uint32_t PlanCashBet(const PlanRequest& request, const Plan& plan) {
    const sim::RunInputs inputs = PlanInputs(request, plan);
    return sim::CashBet(inputs.params, inputs.terms);
}

std::uint32_t PlanCashOutAt(const PlanRequest& request, const Plan& plan) {
    return plan.cashOutAt != 0 ? plan.cashOutAt : request.terms.cashOutAt;
}

bool NamesGames(const PlanRequest& request) {
    return request.games.size() != 1 || !sim::IsEven(request.games.front());
}

Plan PlanOf(const sim::SimParams& params) {
    const auto bet = static_cast<std::int32_t>(params.bet);
    return sim::BetSwitchOn(params) ? Plan{bet, params.newBet, params.newBetBalance} : Plan{bet, 0, 0};
}

sim::Checked<PlanSet> EnumeratePlans(const PlanRequest& request) {
    const std::size_t combinations = request.newBets.size() * request.onBalances.size();
    // Every plan is tried at each cash bet and cash-out line of a parachute bonus.
    const std::vector<std::int32_t> ownLine{0};
    const std::vector<std::int32_t>& cashBets = request.cashBets.empty() ? ownLine : request.cashBets;
    const std::vector<std::int32_t>& cashOutAts = request.cashOutAts.empty() ? ownLine : request.cashOutAts;
    const std::size_t lines = cashBets.size() * cashOutAts.size();
    const std::size_t perBet = (1 + combinations) * lines;
    const std::size_t games = std::max<std::size_t>(request.games.size(), 1);
    if (combinations / std::max<std::size_t>(request.newBets.size(), 1) != request.onBalances.size() ||
        lines / cashBets.size() != cashOutAts.size() || request.bets.size() > kMaxPlans / perBet / games) {
        return sim::Refusal{sim::Input::kRun,
                            "these lists make more than the " + std::to_string(kMaxPlans) + " plans a search takes"};
    }
    PlanSet set;
    const sim::OfferTerms& terms = request.terms;
    const auto overMaxBet = [&](std::int32_t bet) {
        return terms.maxBet != sim::kNoMaxBet && static_cast<std::uint32_t>(bet) > terms.maxBet;
    };
    for (std::uint32_t game = 0; game < request.games.size(); ++game) {
        // A paytable game switches on crossing the balance, not landing on it: any balance will do.
        const bool even = sim::IsEven(request.games[game]);
        for (const std::int32_t bet : request.bets) {
            const auto add = [&](Plan plan, bool ok) {
                for (const std::int32_t cashBet : cashBets) {
                    for (const std::int32_t cashOutAt : cashOutAts) {
                        plan.cashBet = static_cast<std::uint32_t>(cashBet);
                        plan.cashOutAt = static_cast<std::uint32_t>(cashOutAt);
                        if (ok && !(cashBet != 0 && overMaxBet(cashBet)) && Playable(PlanInputs(request, plan))) {
                            set.plans.push_back(plan);
                        } else {
                            ++set.leftOut;
                        }
                    }
                }
            };
            add(Plan{bet, 0, 0, game}, !overMaxBet(bet));
            for (const std::int32_t balance : request.onBalances) {
                for (const std::int32_t newBet : request.newBets) {
                    add(Plan{bet, newBet, balance, game},
                        !overMaxBet(bet) && !overMaxBet(newBet) && balance >= newBet &&
                            (!even || OnLattice(request.offer, bet, balance)));
                }
            }
        }
    }
    return set;
}

SearchResult EvaluatePlans(const PlanRequest& request, const PlanSet& set, const SearchControl& control) {
    const std::vector<Unit> units = UnitsOf(request, set);
    std::vector<PlanFigures> figures(set.plans.size());
    std::vector<char> evaluated(set.plans.size(), 0);
    std::atomic<std::size_t> nextUnit{0};
    std::atomic<std::size_t> done{0};

    const auto evaluate = [&](const Unit& unit, const exact::ExactProgress& progress) {
        // The walk up to the switch once: any new bet on the balance turns the switch on alike.
        const Plan& head = set.plans[unit.first];
        if (!sim::IsEven(request.games[head.game]) || request.terms.parachute) {
            figures[unit.first] = FiguresOf(head, exact::ComputeExact(PlanInputs(request, head), &progress));
            evaluated[unit.first] = 1;
            done.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        const exact::ExactFirstPhase first = exact::ComputeExactFirstPhase(PlanInputs(request, head), &progress);
        const exact::ExactPhaseSummary summary = exact::SummariseFirstPhase(first);
        for (std::size_t i = unit.first; i < unit.first + unit.count; ++i) {
            const Plan& plan = set.plans[i];
            figures[i] = {exact::FinishExactFigures(first, summary, plan.newBet, &progress), plan};
            evaluated[i] = 1;
            done.fetch_add(1, std::memory_order_relaxed);
        }
    };
    const auto work = [&](std::stop_token stop) {
        exact::ExactProgress progress;
        progress.stop = stop;
        for (;;) {
            const std::size_t u = nextUnit.fetch_add(1, std::memory_order_relaxed);
            if (u >= units.size() || stop.stop_requested()) return;
            try {
                evaluate(units[u], progress);
            } catch (const exact::ExactCancelled&) {
                return;
            }
        }
    };

    unsigned threads = control.threads != 0 ? control.threads : std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(units.size(), 1)));
    std::stop_source stopAll;
    std::stop_callback forward(control.stop, [&] { stopAll.request_stop(); });
    std::mutex mutex;
    std::condition_variable allDone;
    unsigned running = threads;
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                work(stopAll.get_token());
                const std::lock_guard lock(mutex);
                if (--running == 0) allDone.notify_all();
            });
        }
        // The caller's thread reports while the workers run.
        std::unique_lock lock(mutex);
        while (!allDone.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; })) {
            if (!control.progress) continue;
            lock.unlock();
            control.progress(done.load(), set.plans.size());
            lock.lock();
        }
    }
    if (control.progress) control.progress(done.load(), set.plans.size());

    SearchResult result;
    result.total = set.plans.size();
    result.leftOut = set.leftOut;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (evaluated[i] != 0) result.plans.push_back(figures[i]);
    }
    result.partial = result.plans.size() != set.plans.size();
    return result;
}

Ranking RankPlans(std::vector<PlanFigures> plans, Objective objective, std::optional<double> maxBustPercent) {
    Ranking ranking;
    if (maxBustPercent) {
        const auto above = [&](const PlanFigures& f) { return !(f.lostPercent <= *maxBustPercent); };
        ranking.aboveMaxBust = static_cast<std::size_t>(std::count_if(plans.begin(), plans.end(), above));
        std::erase_if(plans, above);
    }
    // The frontier: walk the plans from the lowest bust rate up; a plan is beaten when one with
    // a strictly lower bust rate has a strictly higher average win.
    std::vector<std::size_t> byBust(plans.size());
    for (std::size_t i = 0; i < byBust.size(); ++i) byBust[i] = i;
    std::sort(byBust.begin(), byBust.end(),
              [&](std::size_t a, std::size_t b) { return plans[a].lostPercent < plans[b].lostPercent; });
    double bestBelow = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < byBust.size();) {
        std::size_t end = i;
        double bestHere = bestBelow;
        while (end < byBust.size() && plans[byBust[end]].lostPercent == plans[byBust[i]].lostPercent) {
            PlanFigures& f = plans[byBust[end]];
            f.frontier = !(bestBelow > f.averageWin) && !std::isnan(f.averageWin);
            if (Better(f.averageWin, bestHere)) bestHere = f.averageWin;
            ++end;
        }
        bestBelow = bestHere;
        i = end;
    }
    std::stable_sort(plans.begin(), plans.end(), [&](const PlanFigures& a, const PlanFigures& b) {
        const double x = Score(a, objective), y = Score(b, objective);
        if (Better(x, y)) return true;
        if (Better(y, x)) return false;
        return a.plan < b.plan;
    });
    ranking.plans = std::move(plans);
    return ranking;
}

}  // namespace dravolin::plan
