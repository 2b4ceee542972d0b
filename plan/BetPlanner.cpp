#include "plan/BetPlanner.h"

#include "exact/ExactModel.h"
#include "exact/ExactPhases.h"
#include "plan/WorkPool.h"
#include "sim/RunRules.h"
#include "sim/TermsCheck.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>

namespace dravolin::plan {
namespace {

// The plans that share a first phase: one flat plan, or every new bet on one bet and switch
// balance. The set lists them one after another.
struct Unit {
    std::size_t first = 0;
    std::size_t count = 0;
};

// A paytable game's plans each walk on their own.
// Whether plans on `game` with one bet and switch balance share one walk up to the switch: the
// even game's, without a cash phase or a deadline, whose walks are the lattice model's.
bool SharesFirstPhase(const PlanRequest& request, const sim::Game& game) {
    return sim::IsEven(game) && !sim::HasCashPhase(request.terms) && !sim::HasDeadline(request.terms);
}

std::vector<Unit> UnitsOf(const PlanRequest& request, const PlanSet& set) {
    std::vector<Unit> units;
    for (std::size_t i = 0; i < set.plans.size(); ++i) {
        const Plan& p = set.plans[i];
        if (!units.empty() && !p.Flat() && SharesFirstPhase(request, request.games[p.game])) {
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

// Why a plan cannot be played, before any walk; nullptr when it can. The exact answer's own
// refusal can take a walk over the switch rounds to find: the workers ask it.
const char* Unplayable(const PlanRequest& request, const Plan& plan) {
    const sim::RunInputs inputs = PlanInputs(request, plan);
    const sim::SimParams& p = inputs.params;
    const sim::OfferTerms& terms = inputs.terms;
    const auto over = [&](std::int64_t bet) { return terms.maxBet != sim::kNoMaxBet && bet > terms.maxBet; };
    if (over(plan.bet) || (!plan.Flat() && over(plan.newBet)) || (plan.cashBet != 0 && over(plan.cashBet))) {
        return kOverMaxBet;
    }
    // No casino takes a bet the player cannot cover.
    const std::int64_t start = std::int64_t{p.deposit} + p.bonus;
    if (plan.bet > start) return kBetAboveStart;
    if (sim::CheckTerms(inputs)) return kRefusedByTerms;
    sim::SimResults prepared;
    sim::PrepareRun(inputs, prepared);
    if (prepared.rounds <= 0 && !sim::HasCashPhase(terms)) return kNoRounds;
    if (plan.Flat()) return nullptr;
    if (plan.onBalance < plan.newBet) return kSwitchBelowNewBet;
    if (sim::IsEven(inputs.game) && !OnLattice(request.offer, plan.bet, plan.onBalance)) return kSwitchOffLattice;
    // A round moves the even game's balance by the bet; a paytable game's by at most its best
    // payout, and down by at most the bet.
    std::int64_t mostUp = 1;
    for (const sim::Outcome& outcome : inputs.game.outcomes)
        mostUp = std::max(mostUp, (outcome.returnsCents - 100 + 99) / 100);
    const std::int64_t distance = std::int64_t{plan.onBalance} - start;
    const std::int64_t reach = std::int64_t{std::max(prepared.rounds, 0)} * plan.bet * (distance > 0 ? mostUp : 1);
    if (!sim::HasCashPhase(terms) && std::abs(distance) > reach) return kSwitchOutOfReach;
    return nullptr;
}

// `value` to 40 bits of mantissa, about 1e-12 of it: figures of plans that differ by less, the
// rounding of two ways to the same sum, tie. Exact in binary, so every machine ties alike.
double Tied(double value) {
    if (!std::isfinite(value) || value == 0.0) return value;
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    return std::ldexp(std::round(std::ldexp(mantissa, 40)), exponent - 40);
}

double Score(const PlanFigures& f, Objective objective) {
    switch (objective) {
    case Objective::kAverageWin: return Tied(f.averageWin);
    case Objective::kProfit: return Tied(f.profitPercent);
    case Objective::kMedian: return Tied(f.netWinPercentiles.p50);
    }
    return Tied(f.averageWin);
}

// Not-a-number ranks below every number.
bool Better(double a, double b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a > b;
}

// What the workers find, by the plans' places in the set.
struct Answers {
    explicit Answers(std::size_t plans) : figures(plans), evaluated(plans, 0), refused(plans, nullptr) {}

    std::vector<PlanFigures> figures;
    std::vector<char> evaluated;
    std::vector<const char*> refused;  // why it cannot be answered exactly; nullptr: it can
    std::atomic<std::size_t> done{0};

    void Refuse(std::size_t plan, const char* reason) {
        refused[plan] = reason;
        done.fetch_add(1, std::memory_order_relaxed);
    }
};

// The plans of `playable`, all of one unit: those on the even game with a switch from one walk up
// to it, each other one alone.
void AnswerPlayable(const PlanRequest& request, const PlanSet& set, const std::vector<std::size_t>& playable,
                    const exact::ExactProgress& progress, Answers& answers) {
    const Plan& head = set.plans[playable.front()];
    if (!SharesFirstPhase(request, request.games[head.game])) {
        answers.figures[playable.front()] = FiguresOf(head, exact::ComputeExact(PlanInputs(request, head), &progress));
        answers.evaluated[playable.front()] = 1;
        answers.done.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const exact::ExactFirstPhase first = exact::ComputeExactFirstPhase(PlanInputs(request, head), &progress);
    const exact::ExactPhaseSummary summary = exact::SummariseFirstPhase(first);
    for (const std::size_t i : playable) {
        const Plan& p = set.plans[i];
        answers.figures[i] = {exact::FinishExactFigures(first, summary, p.newBet, &progress), p};
        answers.evaluated[i] = 1;
        answers.done.fetch_add(1, std::memory_order_relaxed);
    }
}

// The plans of one unit: each refused or answered, those on the even game with a switch from
// one walk up to it.
void EvaluateUnit(const PlanRequest& request, const PlanSet& set, const Unit& unit,
                  const exact::ExactProgress& progress, Answers& answers) {
    std::vector<std::size_t> playable;
    for (std::size_t i = unit.first; i < unit.first + unit.count; ++i) {
        // The check of a long plan walks its rounds: a stop is not kept waiting for a whole unit.
        if (progress.stop.stop_requested()) return;
        const sim::RunInputs inputs = PlanInputs(request, set.plans[i]);
        if (exact::CheckExactRounds(inputs)) {
            answers.Refuse(i, kTooLongExact);
        } else if (exact::CheckExactMemory(inputs, request.exactMemory)) {
            answers.Refuse(i, kTooLargeExact);
        } else {
            playable.push_back(i);
        }
    }
    if (playable.empty()) return;
    // A walk that grows past the memory allowed, or past what the computer has, leaves out the
    // plans it was for.
    const auto refuseUnanswered = [&] {
        for (const std::size_t i : playable) {
            if (answers.evaluated[i] == 0) answers.Refuse(i, kTooLargeExact);
        }
    };
    try {
        AnswerPlayable(request, set, playable, progress, answers);
    } catch (const exact::ExactTooLarge&) {
        refuseUnanswered();
    } catch (const std::bad_alloc&) {
        refuseUnanswered();
    }
}

// The plans answered, in the order of the set, with those refused counted as left out.
SearchResult Collect(const PlanRequest& request, const PlanSet& set, const Answers& answers) {
    SearchResult result;
    result.total = set.plans.size();
    result.leftOut = set.leftOut;
    result.leftOutBy = set.leftOutBy;
    std::size_t answered = 0;
    for (std::size_t i = 0; i < answers.figures.size(); ++i) {
        // Not-a-number is above every bound.
        if (answers.evaluated[i] != 0 && request.maxExpiredPercent &&
            !(answers.figures[i].expiredPercent <= *request.maxExpiredPercent)) {
            ++result.leftOut;
            ++result.leftOutBy[kAboveMaxExpired];
        } else if (answers.evaluated[i] != 0) {
            result.plans.push_back(answers.figures[i]);
        }
        if (answers.refused[i] != nullptr) {
            ++result.leftOut;
            ++result.leftOutBy[answers.refused[i]];
        }
        answered += answers.evaluated[i] != 0 || answers.refused[i] != nullptr ? 1 : 0;
    }
    result.partial = answered != set.plans.size();
    return result;
}

}  // namespace

PlanFigures FiguresOf(const Plan& plan, const exact::ExactResults& e) { return {e, plan}; }

std::optional<sim::Refusal> CheckPlannedOffer(const sim::RunInputs& offer) {
    sim::RunInputs judged = offer;
    judged.params.bet = 0;
    judged.params.newBet = judged.params.newBetBalance = sim::kBetSwitchOff;
    return sim::CheckTerms(judged);
}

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

bool NamesGames(const PlanRequest& request) { return request.games.size() != 1 || !sim::IsEven(request.games.front()); }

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
    for (std::uint32_t game = 0; game < request.games.size(); ++game) {
        for (const std::int32_t bet : request.bets) {
            const auto add = [&](Plan plan) {
                for (const std::int32_t cashBet : cashBets) {
                    for (const std::int32_t cashOutAt : cashOutAts) {
                        plan.cashBet = static_cast<std::uint32_t>(cashBet);
                        plan.cashOutAt = static_cast<std::uint32_t>(cashOutAt);
                        if (const char* reason = Unplayable(request, plan)) {
                            ++set.leftOut;
                            ++set.leftOutBy[reason];
                        } else {
                            set.plans.push_back(plan);
                        }
                    }
                }
            };
            add(Plan{bet, 0, 0, game});
            for (const std::int32_t balance : request.onBalances) {
                for (const std::int32_t newBet : request.newBets) {
                    // Switching to the bet itself is the flat plan, listed once.
                    if (newBet != bet) add(Plan{bet, newBet, balance, game});
                }
            }
        }
    }
    return set;
}

SearchResult EvaluatePlans(const PlanRequest& request, const PlanSet& set, const SearchControl& control) {
    const std::vector<Unit> units = UnitsOf(request, set);
    Answers answers(set.plans.size());
    PoolWork work;
    work.units = units.size();
    work.threads = control.threads;
    work.stop = control.stop;
    work.work = [&](std::size_t unit, WorkSlot& slot, std::stop_token stop) {
        exact::ExactProgress progress;
        progress.stop = stop;
        progress.memory = request.exactMemory;
        progress.report = [&slot](std::int64_t roundsDone, std::int64_t roundsTotal) {
            slot.Report(roundsDone, roundsTotal);
        };
        try {
            EvaluateUnit(request, set, units[unit], progress, answers);
        } catch (const exact::ExactCancelled&) {
            // Stopped: the pool begins no more units.
        }
    };
    if (control.progress) {
        work.report = [&](const WorkProgress& at) {
            SearchProgress p;
            p.done = answers.done.load();
            p.total = set.plans.size();
            p.inFlight = at.inFlight;
            p.oldestShare = at.oldestShare;
            p.oldestFor = at.oldestFor;
            p.elapsed = at.elapsed;
            control.progress(p);
        };
    }
    RunWorkPool(work);
    return Collect(request, set, answers);
}

Ranking RankPlans(std::vector<PlanFigures> plans, Objective objective, std::optional<double> maxBustPercent) {
    Ranking ranking;
    if (maxBustPercent) {
        const auto above = [&](const PlanFigures& f) { return !(f.lostPercent <= *maxBustPercent); };
        ranking.aboveMaxBust = static_cast<std::size_t>(std::count_if(plans.begin(), plans.end(), above));
        std::erase_if(plans, above);
    }
    // The frontier: walk the plans from the lowest bust rate up; a plan is beaten when one with
    // a strictly lower bust rate has a strictly higher average win. On the tied figures, so equal
    // plans are on it or off it together.
    std::vector<std::size_t> byBust(plans.size());
    for (std::size_t i = 0; i < byBust.size(); ++i) byBust[i] = i;
    const auto bust = [&](std::size_t i) { return Tied(plans[i].lostPercent); };
    std::stable_sort(byBust.begin(), byBust.end(), [&](std::size_t a, std::size_t b) { return bust(a) < bust(b); });
    double bestBelow = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < byBust.size();) {
        std::size_t end = i;
        double bestHere = bestBelow;
        while (end < byBust.size() && bust(byBust[end]) == bust(byBust[i])) {
            PlanFigures& f = plans[byBust[end]];
            const double win = Tied(f.averageWin);
            f.frontier = !(bestBelow > win) && !std::isnan(win);
            if (Better(win, bestHere)) bestHere = win;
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
