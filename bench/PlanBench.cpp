/*
 * Times the bet planner on two sets of plans, each on one and on two threads. The first set is
 * flat bets 1 to 200. The second is a grid of bets 1 to 10 switching to 1 to 10 on balances 201 to
 * 400. The grid is also evaluated plan by plan with the single-run exact model. Every run hashes
 * all figures of all plans in order. Both ways of working through the grid share one pinned sum,
 * so the planner must give the same bits as the plan-by-plan model.
 */
#include "HeapCounter.h"
#include "exact/ExactModel.h"
#include "plan/BetPlanner.h"
#include "plan/PlanList.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <string>
#include <variant>

namespace {

using dravolin::plan::PlanFigures;
using dravolin::plan::PlanRequest;
using dravolin::plan::PlanSet;

std::vector<std::int32_t> List(const char* text) {
    // std::get throws if ParsePlanList returns its other alternative rather than a list.
    return std::get<std::vector<std::int32_t>>(dravolin::plan::ParsePlanList(text));
}

// The default offer with flat bets 1 to 200.
PlanRequest FlatBets() {
    PlanRequest r;
    r.bets = List("1-200");
    return r;
}

// Bets 1 to 10, each switching to 1 to 10 on a balance from 201 to 400.
PlanRequest TwoTierGrid() {
    PlanRequest r;
    r.bets = List("1-10");
    r.newBets = List("1-10");
    r.onBalances = List("201-400");
    return r;
}

// FNV-1a over every figure of every plan, in order.
std::uint64_t Checksum(const std::vector<PlanFigures>& plans) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ull;
    };
    for (const PlanFigures& f : plans) {
        // Bet goes in the high 32 bits and newBet in the low. For example, bet 3 with newBet 2
        // mixes 0x0000000300000002. The uint32 cast stops a negative newBet from sign-extending
        // over the bet.
        mix(static_cast<std::uint64_t>(f.plan.bet) << 32 | static_cast<std::uint32_t>(f.plan.newBet));
        mix(static_cast<std::uint32_t>(f.plan.onBalance));
        for (double v : {f.averageWin, f.lostPercent, f.profitPercent, f.cappedPercent, f.averageWagered,
                         f.newBetPercent, f.netWinPercentiles.p10, f.netWinPercentiles.p50, f.netWinPercentiles.p90}) {
            // Hashing the exact bits means a change in the last digit changes the sum.
            mix(std::bit_cast<std::uint64_t>(v));
        }
    }
    return h;
}

void Check(benchmark::State& state, const std::vector<PlanFigures>& plans, std::uint64_t expected) {
    // No break follows, so every iteration is checked.
    if (const std::uint64_t sum = Checksum(plans); sum != expected) {
        const std::string message = "result changed: checksum " + std::to_string(sum);
        state.SkipWithError(message.c_str());
    }
}

// The planner as dravolin-cli plan runs it, on `threads` threads.
void Search(benchmark::State& state, const PlanRequest& request, std::uint64_t expected) {
    // Enumeration happens outside the loop, so only evaluation is timed.
    const PlanSet set = std::get<PlanSet>(dravolin::plan::EnumeratePlans(request));
    dravolin::plan::SearchControl control;
    // The thread count comes from each benchmark's Arg.
    control.threads = static_cast<unsigned>(state.range(0));
    std::int64_t peak = 0;
    for (auto _ : state) {
        // A new watch each iteration measures the peak of that one evaluation.
        const HeapWatch watch;
        const auto result = dravolin::plan::EvaluatePlans(request, set, control);
        peak = std::max(peak, watch.Peak());
        Check(state, result.plans, expected);
    }
    // Reports how many plans were enumerated, to set beside the time.
    state.counters["plans"] = static_cast<double>(set.plans.size());
    state.counters["peakKiB"] = static_cast<double>(peak) / 1024.0;
}

// The same plans one at a time with the single-run exact model, on one thread: what the
// planner's sharing and threads are measured against.
void OneByOne(benchmark::State& state, const PlanRequest& request, std::uint64_t expected) {
    const PlanSet set = std::get<PlanSet>(dravolin::plan::EnumeratePlans(request));
    for (auto _ : state) {
        std::vector<PlanFigures> plans;
        for (const dravolin::plan::Plan& plan : set.plans) {
            // Each plan's parameters come from PlanParams on the request's offer. Each plan gets a
            // full exact run of its own, with nothing shared between plans.
            plans.push_back(dravolin::plan::FiguresOf(
                plan, dravolin::exact::ComputeExact({dravolin::plan::PlanParams(request.offer, plan), request.terms})));
        }
        Check(state, plans, expected);
    }
}

// The grid's sum serves both the planner and the plan-by-plan run.
constexpr std::uint64_t kFlatChecksum = 9957239890378555052ull;
constexpr std::uint64_t kGridChecksum = 2417707822919405633ull;

void BM_PlanFlatBets(benchmark::State& state) { Search(state, FlatBets(), kFlatChecksum); }
void BM_PlanTwoTierGrid(benchmark::State& state) { Search(state, TwoTierGrid(), kGridChecksum); }
void BM_PlanTwoTierGridOneByOne(benchmark::State& state) { OneByOne(state, TwoTierGrid(), kGridChecksum); }

// Wall-clock time, so runs on one and two threads can be compared directly.
BENCHMARK(BM_PlanFlatBets)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanTwoTierGrid)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PlanTwoTierGridOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
