#include "engine/Engine.h"
#include "game/BuiltInGames.h"
#include "sim/RunRules.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <variant>

namespace {

using dravolin::engine::EnginePath;
using dravolin::sim::OfferTerms;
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

struct BenchRun {
    const char* name;
    SimParams params;
    std::uint64_t checksum;
    OfferTerms terms = dravolin::sim::kNoTerms;
    const char* game = "even";
};

const BenchRun kRuns[] = {
    {"DefaultRun", dravolin::sim::kDialogDefaults, 5846945522815799ull},
    {"BetFive",
     [] {
         SimParams p = dravolin::sim::kDialogDefaults;
         p.bet = 5;
         return p;
     }(),
     12392907375037238382ull},
    {"SwitchTwoOn250",
     [] {
         SimParams p = dravolin::sim::kDialogDefaults;
         p.newBet = 2;
         p.newBetBalance = 250;
         return p;
     }(),
     326531159214360130ull},
    // Bonus 1,000 at WR 40, wagered on the bonus alone: 40,000 rounds a player.
    {"BigRun",
     [] {
         SimParams p = dravolin::sim::kDialogDefaults;
         p.bonus = 1000;
         p.wagerMultiple = 40;
         p.wagerOnDeposit = 0;
         return p;
     }(),
     16034825792429536862ull},
    // The defaults with a cap that cuts about one player in six: against DefaultRun, the cost of
    // capping.
    {"DefaultRunCapped", dravolin::sim::kDialogDefaults, 13039081312014710373ull, {.maxCashout = 250}},
    // The defaults' offer on video poker: two draws a round and a table lookup, against DefaultRun.
    {"JacksOrBetter", dravolin::sim::kDialogDefaults, 12928580400926253747ull, {}, "jacks-or-better-9-6"},
};

// Rounds and seconds the reference took per run in this process, for the speed-up of the others.
struct Pace {
    double rounds = 0;
    double seconds = 0;
};
std::map<std::string, Pace> g_referencePace;

// Runs `run` on the reference loop, or on `path` of the fast engine.
void RunBenchmark(benchmark::State& state, const BenchRun& run, bool reference, EnginePath path) {
    std::uint64_t rounds = 0;
    const std::clock_t start = std::clock();
    const dravolin::sim::RunInputs inputs{run.params, run.terms,
                                          std::get<dravolin::sim::Game>(dravolin::game::FindGame(run.game))};
    for (auto _ : state) {
        SimResults r;
        dravolin::sim::PrepareRun(inputs, r);
        rounds += reference ? dravolin::engine::RunSimulationsReference({inputs, kBenchSeed, {}, {}}, r).roundsPlayed
                            : dravolin::engine::RunSimulations({inputs, kBenchSeed, {}, path}, r).roundsPlayed;
        if (const std::uint64_t sum = Checksum(r); sum != run.checksum) {
            const std::string message = "result changed: checksum " + std::to_string(sum);
            state.SkipWithError(message.c_str());
            break;
        }
    }
    // Processor time, as the rate above: other work on the machine weighs on it less.
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["rounds/s"] = benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
    Pace& pace = g_referencePace[run.name];
    if (reference) {
        pace.rounds += static_cast<double>(rounds);
        pace.seconds += seconds;
    } else if (pace.seconds > 0 && seconds > 0) {
        // Both measured in this process, moments apart: the ratio holds better than either rate
        // on a machine shared with other work. Empty unless the reference ran first.
        state.counters["x_reference"] = (static_cast<double>(rounds) / seconds) / (pace.rounds / pace.seconds);
    }
}

}  // namespace

// Each run on the reference and then on every path this CPU has, side by side.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const BenchRun& run : kRuns) {
        const std::string name = run.name;
        benchmark::RegisterBenchmark((name + "/reference").c_str(), RunBenchmark, run, true, EnginePath::kPortable)
            ->Unit(benchmark::kMillisecond);
        for (EnginePath path : dravolin::engine::SupportedEnginePaths()) {
            benchmark::RegisterBenchmark((name + "/" + dravolin::engine::EnginePathName(path)).c_str(), RunBenchmark,
                                         run, false, path)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
