#include "sim/Simulation.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

using dravolin::sim::SimParams;
using dravolin::sim::SimResults;

constexpr std::uint32_t kBenchSeed = 20261216;

// FNV-1a over every result field, so a benchmark cannot time a wrong answer.
std::uint64_t Checksum(const SimResults& r) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ull;
    };
    for (double v : {r.averageWin, r.winProbability, r.inRangePercent, r.newBetPercent, r.lostPercent}) {
        mix(std::bit_cast<std::uint64_t>(v));
    }
    mix(static_cast<std::uint32_t>(r.rounds));
    for (std::int32_t count : r.histogram) mix(static_cast<std::uint32_t>(count));
    return h;
}

SimParams DefaultRun() { return dravolin::sim::kDialogDefaults; }

SimParams BigRun() {
    SimParams p = dravolin::sim::kDialogDefaults;
    p.bonus = 1000;
    p.wagerMultiple = 40;
    p.wagerOnDeposit = 0;
    return p;
}

void RunBenchmark(benchmark::State& state, const SimParams& params, std::uint64_t expected) {
    std::uint64_t rounds = 0;
    for (auto _ : state) {
        SimResults r;
        dravolin::sim::PrepareRun(params, r);
        rounds += dravolin::sim::RunSimulations(params, r, {}, kBenchSeed).roundsPlayed;
        if (const std::uint64_t sum = Checksum(r); sum != expected) {
            const std::string message = "result changed: checksum " + std::to_string(sum);
            state.SkipWithError(message.c_str());
            break;
        }
    }
    state.counters["rounds/s"] =
        benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
}

void BM_DefaultRun(benchmark::State& state) { RunBenchmark(state, DefaultRun(), 5846945522815799ull); }
void BM_BigRun(benchmark::State& state) { RunBenchmark(state, BigRun(), 16034825792429536862ull); }

BENCHMARK(BM_DefaultRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
