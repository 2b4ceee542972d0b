#include "slot/MakeSlot.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <string>
#include <variant>

namespace {

using dravolin::slot::SlotFigures;

// FNV-1a over the game's name and outcomes, or over the refusal, so a benchmark cannot time a
// wrong answer.
std::uint64_t Checksum(const dravolin::sim::Checked<dravolin::sim::Game>& made) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ull;
    };
    const auto text = [&h](const std::string& s) {
        for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    };
    if (const auto* refusal = std::get_if<dravolin::sim::Refusal>(&made)) {
        text(refusal->reason);
        return h;
    }
    const auto& game = std::get<dravolin::sim::Game>(made);
    text(game.name);
    for (const auto& outcome : game.outcomes) {
        mix(static_cast<std::uint64_t>(outcome.returnsCents));
        mix(std::bit_cast<std::uint64_t>(outcome.probability));
    }
    return h;
}

void RunBenchmark(benchmark::State& state, const SlotFigures& figures, std::uint64_t expected) {
    for (auto _ : state) {
        const auto made = dravolin::slot::MakeSlot(figures);
        if (const std::uint64_t sum = Checksum(made); sum != expected) {
            const std::string message = "result changed: checksum " + std::to_string(sum);
            state.SkipWithError(message.c_str());
            break;
        }
    }
}

// The usual slot: 16 prizes up to 5,000x.
void BM_MakeSlot(benchmark::State& state) { RunBenchmark(state, {96.5, 8.0, 25.0, 5000.0}, 16251806822965359453ull); }
// The largest ladder, and the small prizes tilted to a hit rate of 99 %.
void BM_MakeSlotLargest(benchmark::State& state) {
    RunBenchmark(state, {50.0, 1.0, 99.0, 1000000.0}, 14735022938089956068ull);
}
// An SD out of reach: the refusal finds both ends of the range and checks each.
void BM_MakeSlotRefusal(benchmark::State& state) {
    RunBenchmark(state, {96.5, 100.0, 25.0, 5000.0}, 16501767860785072517ull);
}

BENCHMARK(BM_MakeSlot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeSlotLargest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeSlotRefusal)->Unit(benchmark::kMicrosecond);

}  // namespace
