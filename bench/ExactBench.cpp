#include "HeapCounter.h"
#include "exact/ExactModel.h"
#include "game/BuiltInGames.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <variant>

namespace {

using dravolin::exact::ExactResults;
using dravolin::sim::SimParams;

// FNV-1a over every figure, so a benchmark cannot time a wrong answer.
std::uint64_t Checksum(const ExactResults& e) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](double value) {
        auto v = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ull;
    };
    for (double v : {e.averageWin, e.lostPercent, e.inRangePercent, e.newBetPercent, e.netWinSD, e.droppedMass,
                     e.standardErrors.averageWin, e.standardErrors.lostPercent, e.standardErrors.inRangePercent,
                     e.standardErrors.newBetPercent, e.profitPercent, e.cappedPercent, e.averageWagered,
                     e.netWinPercentiles.p10, e.netWinPercentiles.p50, e.netWinPercentiles.p90}) {
        mix(v);
    }
    for (double v : e.histogramPercent) mix(v);
    return h;
}

// 6,000 rounds from 200 at bet 1, both halfway groups.
SimParams Defaults() { return dravolin::sim::kDialogDefaults; }

// Bonus 1,000 at WR 40 on deposit and bonus: 44,000 rounds from 1,100.
SimParams BigBonus() {
    SimParams p = dravolin::sim::kDialogDefaults;
    p.bonus = 1000;
    p.wagerMultiple = 40;
    return p;
}

// The same, switching to bet 2 on reaching 1,200: up to about 22,000 rounds at the new bet.
SimParams BigBonusSwitch() {
    SimParams p = BigBonus();
    p.newBet = 2;
    p.newBetBalance = 1200;
    return p;
}

// Switching to the same bet 1 on 1,200: the switched walk is as long as the whole run.
SimParams BigBonusLongSwitch() {
    SimParams p = BigBonus();
    p.newBet = 1;
    p.newBetBalance = 1200;
    return p;
}

void RunBenchmark(benchmark::State& state, const SimParams& params, std::uint64_t expected,
                  const dravolin::sim::OfferTerms& terms = dravolin::sim::kNoTerms,
                  const dravolin::sim::Game& game = dravolin::sim::EvenGame()) {
    std::int64_t peak = 0;
    for (auto _ : state) {
        const HeapWatch watch;
        const ExactResults e = dravolin::exact::ComputeExact({params, terms, game});
        peak = std::max(peak, watch.Peak());
        if (const std::uint64_t sum = Checksum(e); sum != expected) {
            const std::string message = "result changed: checksum " + std::to_string(sum);
            state.SkipWithError(message.c_str());
            break;
        }
    }
    state.counters["peakKiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_ExactDefaults(benchmark::State& state) { RunBenchmark(state, Defaults(), 7681657322007654050ull); }
void BM_ExactBigBonus(benchmark::State& state) { RunBenchmark(state, BigBonus(), 4682709942565449786ull); }
void BM_ExactBigBonusSwitch(benchmark::State& state) { RunBenchmark(state, BigBonusSwitch(), 12181917784223725122ull); }
void BM_ExactBigBonusLongSwitch(benchmark::State& state) {
    RunBenchmark(state, BigBonusLongSwitch(), 12634154235188390869ull);
}
// A tenth of each bet counting: ten times the rounds of BM_ExactDefaults.
void BM_ExactDefaultsContribution10(benchmark::State& state) {
    RunBenchmark(state, Defaults(), 6944551226670012210ull, {.contributionPercent = 10});
}

// Paytable games on the defaults' offer, $1 bets: 6,000 rounds a player.
dravolin::sim::Game BuiltIn(const char* name) { return std::get<dravolin::sim::Game>(dravolin::game::FindGame(name)); }
void BM_ExactJacksOrBetter(benchmark::State& state) {
    RunBenchmark(state, Defaults(), 13119768187788006196ull, dravolin::sim::kNoTerms, BuiltIn("jacks-or-better-9-6"));
}
// Its 10,000-for-1 outcome makes the band of balances wide.
void BM_ExactSlotJackpot(benchmark::State& state) {
    RunBenchmark(state, Defaults(), 5202317065499185488ull, dravolin::sim::kNoTerms, BuiltIn("slot-example-jackpot"));
}

// A $100 deposit played all in against a cash-out at $200, then the $100 bonus at $1: against
// BM_ExactDefaults, the cost of the cash phase and the bonus walk joined by rounds left.
void BM_ExactParachute(benchmark::State& state) {
    RunBenchmark(state, Defaults(), 10798203630622220923ull,
                 {.bonusMode = dravolin::sim::BonusMode::kParachute, .cashBet = 100, .cashOutAt = 200});
}
// The same with $1 on cash: the cash runs out over thousands of rounds, each joining the bonus.
void BM_ExactParachuteFlat(benchmark::State& state) {
    RunBenchmark(state, Defaults(), 18060466926595347518ull, {.bonusMode = dravolin::sim::BonusMode::kParachute});
}

// 50 free spins at $0.20 on a built-in slot, no deposit, WR 35 on the winnings, $1 bets: every
// amount the spins can win joins one walk by the rounds it asks.
void RunFreeSpins(benchmark::State& state, const char* slot, std::uint64_t expected) {
    SimParams p = Defaults();
    p.deposit = 0;
    p.bonus = 0;
    p.wagerMultiple = 35;
    RunBenchmark(state, p, expected, {.freeSpins = 50, .spinStakeCents = 20}, BuiltIn(slot));
}
void BM_ExactFreeSpinsSteady(benchmark::State& state) {
    RunFreeSpins(state, "slot-example-steady", 72682666064862520ull);
}
void BM_ExactFreeSpinsJackpot(benchmark::State& state) {
    RunFreeSpins(state, "slot-example-jackpot", 3001341515587116517ull);
}

BENCHMARK(BM_ExactParachute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactParachuteFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactJacksOrBetter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactSlotJackpot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactBigBonus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactBigBonusSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactBigBonusLongSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactFreeSpinsSteady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactFreeSpinsJackpot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExactDefaultsContribution10)->Unit(benchmark::kMillisecond);

}  // namespace
