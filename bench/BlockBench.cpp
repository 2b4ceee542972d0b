// Exact answers on long walks, where the block walk takes over, each beside the 10,000-player
// simulation of the same offer timed in the same run: the exact answer's aim is at most a third
// of the simulation's time. Each checks its figures against those of the walk played round by
// round (pinned below), to 1e-9: shares absolute, dollars relative.

#include "HeapCounter.h"
#include "engine/Engine.h"
#include "exact/ExactModel.h"
#include "game/BuiltInGames.h"
#include "game/OutcomeText.h"
#include "sim/RunRules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace {

using dravolin::exact::ExactResults;
using dravolin::sim::Game;
using dravolin::sim::RunInputs;
using dravolin::sim::SimParams;

constexpr std::uint32_t kBenchSeed = 20261216;

// A 96 % slot paid to the cent: prizes of 0.2x, 0.5x, 1.25x, 2.5x, 5x, 12.5x and up to 50,000x.
// Balances lie on a lattice of 5 cents, so a lost $1 round steps 20 cells down, and the rare
// 50,000x spreads the band of balances over millions of cells.
Game CentsSlot() {
    struct Prize {
        std::int64_t returnsCents;
        std::uint64_t weight;  // millionths of a percent
    };
    const Prize prizes[] = {{5'000'000, 40}, {1'250'000, 160}, {500'000, 500},   {250'000, 1200},   {125'000, 3000},
                            {50'000, 9000},  {25'000, 20'000}, {12'500, 48'000}, {5000, 140'000},   {2500, 300'000},
                            {1250, 800'000}, {500, 2'200'000}, {250, 4'880'000}, {125, 11'000'000}, {50, 8'000'000},
                            {20, 9'000'000}, {0, 63'598'100}};
    Game game{"cents-slot", {}};
    for (const Prize& prize : prizes) game.outcomes.push_back({prize.returnsCents, 0.0, prize.weight});
    dravolin::game::FinishOutcomes(game.outcomes, /*weighted=*/true);
    return game;
}

Game BuiltIn(const std::string& name) { return std::get<Game>(dravolin::game::FindGame(name)); }

// Deposit 1,000 and bonus 1,000 at WR 40 on both: 80,000 rounds of $1.
SimParams BigOffer() {
    SimParams p = dravolin::sim::kDialogDefaults;
    p.deposit = 1000;
    p.bonus = 1000;
    p.wagerMultiple = 40;
    return p;
}

// The even game without a house edge, $100 wagered 100,000 times over: 10,000,000 rounds.
SimParams TenMillionRounds() {
    SimParams p = dravolin::sim::kDialogDefaults;
    p.houseEdge = 0.0;
    p.deposit = 100;
    p.bonus = 0;
    p.wagerMultiple = 100'000;
    p.wagerOnBonus = 0;
    return p;
}

// Figures of the walk played round by round.
struct Expected {
    double averageWin;
    double lostPercent;
    double averageWagered;
    double netWinSD;
    double profitPercent;
};

struct LongRun {
    std::string name;
    RunInputs inputs;
    Expected expected;
};

// Every built-in game on the big offer, with the figures of the walk played round by round on the
// same inputs.
struct BuiltInRun {
    const char* game;
    Expected expected;
};
constexpr BuiltInRun kBuiltInRuns[] = {
    {"even", {599.60687275475811, 1.3002200103127474e-06, 80000.499960810135, 282.84005270345057, 98.292125398061401}},
    {"roulette-eu-straight",
     {-494.01199147141978, 67.980172436604391, 55278.423297552799, 915.82079164094137, 21.817848370409145}},
    {"roulette-eu-dozen",
     {-910.86936803251615, 69.334453207108353, 70702.169777838091, 176.74118812556338, 0.17293476602950389}},
    {"roulette-eu-red",
     {-950.65881257863396, 73.978314425129938, 72174.37431775326, 110.06158434004321, 0.0019488359397260248}},
    {"roulette-us-straight",
     {-948.67874057622191, 95.168499202106759, 37024.901036370909, 274.96886646051018, 2.192372430877648}},
    {"roulette-us-red", {-999.99999999999989, 99.999999999997783, 37999.999716875405, 2.4367620846959208e-06, 0}},
    {"jacks-or-better-9-6",
     {644.12865170163082, 12.176255382646152, 78025.862685457105, 1221.5482636075728, 66.353906131788904}},
    {"bonus-poker-8-5",
     {369.28828585224869, 21.925100454227309, 75622.640998423114, 1214.0208650531445, 56.04174331858691}},
    {"jacks-or-better-9-5",
     {-107.27695217496398, 38.870296175577494, 71429.06081151128, 1055.1136916479002, 37.749148254194445}},
    {"jacks-or-better-8-5",
     {-628.4890387436096, 68.9489329680479, 60279.28684805003, 738.9883402914546, 15.755732945314948}},
    {"jacks-or-better-7-5",
     {-877.2400169618226, 88.06366441967522, 48724.57411734322, 431.00056778635184, 5.0952460841983305}},
    {"tens-or-better-6-5",
     {342.65059062398404, 20.578919036768568, 76323.18707431346, 1182.2530577674945, 55.4389283260073}},
    {"bonus-poker-7-5",
     {-327.0146014906452, 51.535527709176996, 66841.16425416344, 966.3000958939917, 28.552084063686323}},
    {"bonus-poker-deluxe-9-6",
     {737.8819876429584, 24.269209745059587, 73162.84424625868, 1504.4000925362843, 63.204851557101335}},
    {"double-bonus-10-7",
     {1132.290764265958, 13.195914704666931, 76687.7578713679, 1480.1709341562453, 75.45506545786884}},
    {"double-double-bonus-10-6",
     {1048.3997276136251, 24.525846032530733, 72274.16665717718, 1751.9587489367145, 66.52815669296982}},
    {"double-double-bonus-9-6",
     {326.61332399330354, 41.87240336819296, 66071.10942013178, 1535.0886161578312, 47.568712797920654}},
    {"triple-double-bonus-9-7",
     {756.4975013749051, 51.01697091633394, 57680.97792538033, 2307.8615603469593, 44.923443848255324}},
    {"deuces-wild-full-pay",
     {1601.9491317730417, 4.818572255516802, 79002.14510743962, 1441.846113010874, 86.75484680921718}},
    {"not-so-ugly-deuces",
     {793.1016271856188, 16.784353462561672, 76154.38383760177, 1387.4627089027213, 67.78806831022848}},
    {"loose-deuces", {744.9750133589666, 43.54188674122243, 62992.44528673275, 2040.5601720440216, 50.47078004454416}},
    {"slot-example-steady",
     {-999.9999775518985, 99.999993874612954, 19999.978243364774, 0.11618676525293498, 2.4628000615746462e-07}},
    {"slot-example-jackpot",
     {-927.87591304354714, 98.198636529006322, 19279.348135838758, 653.27708745852601, 1.7964163537953346}},
};

// Pinned from the walk played round by round on the same inputs.
std::vector<LongRun> Runs() {
    std::vector<LongRun> runs;
    for (const BuiltInRun& b : kBuiltInRuns)
        runs.push_back({b.game, {BigOffer(), dravolin::sim::kNoTerms, BuiltIn(b.game)}, b.expected});
    runs.push_back(
        {"cents-slot",
         {dravolin::sim::kDialogDefaults, dravolin::sim::kNoTerms, CentsSlot()},
         {47.183420031311385, 94.067266844430719, 1307.5694838521517, 1400.5625819435502, 5.7022085262098248}});
    // No round-by-round answer in reasonable time: a fair game keeps the mean balance.
    runs.push_back({"even-10M-rounds",
                    {TenMillionRounds(), dravolin::sim::kNoTerms, dravolin::sim::EvenGame()},
                    {0.0, -1.0, -1.0, -1.0, -1.0}});
    return runs;
}

// Whether `value` is `want` to 1e-9: absolute for shares of a player, relative to the money at
// stake (the larger of the figure and deposit plus bonus) for dollars. A figure like the spread of a
// walk nearly everyone leaves comes from a tail of 1e-7 of a player, which no answer holds to
// 1e-9 of itself.
bool Near(double value, double want, double stake, bool dollars) {
    const double scale = dollars ? std::max(std::abs(want), stake) : 100.0;  // shares in percent
    return std::abs(value - want) <= 1e-9 * scale;
}

bool Meets(const ExactResults& e, const Expected& x, const SimParams& p) {
    const double stake = static_cast<double>(p.deposit) + static_cast<double>(p.bonus);
    if (x.averageWagered < 0.0) return Near(e.averageWin, x.averageWin, stake, true);
    return Near(e.averageWin, x.averageWin, stake, true) && Near(e.lostPercent, x.lostPercent, stake, false) &&
           Near(e.averageWagered, x.averageWagered, stake, true) && Near(e.netWinSD, x.netWinSD, stake, true) &&
           Near(e.profitPercent, x.profitPercent, stake, false);
}

// Processor seconds of each case's simulation in this process, for the exact answer's ratio.
std::map<std::string, double> g_simulationSeconds;
std::map<std::string, ExactResults> g_exact;

double Seconds(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

void Exact(benchmark::State& state, const LongRun& run) {
    std::int64_t peak = 0, iterations = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        const HeapWatch watch;
        const ExactResults e = dravolin::exact::ComputeExact(run.inputs);
        peak = std::max(peak, watch.Peak());
        ++iterations;
        if (!Meets(e, run.expected, run.inputs.params)) {
            state.SkipWithError("figures differ from the walk played round by round");
            break;
        }
    }
    const double seconds = Seconds(start) / static_cast<double>(std::max<std::int64_t>(iterations, 1));
    state.counters["peakMiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    if (const auto it = g_simulationSeconds.find(run.name); it != g_simulationSeconds.end() && it->second > 0.0) {
        state.counters["x_simulation"] = seconds / it->second;
    }
}

const ExactResults& ExactOf(const LongRun& run) {
    auto it = g_exact.find(run.name);
    if (it == g_exact.end()) it = g_exact.emplace(run.name, dravolin::exact::ComputeExact(run.inputs)).first;
    return it->second;
}

// The simulation's average win must lie within six standard errors of the exact one.
void Simulate(benchmark::State& state, const LongRun& run) {
    double seconds = 0.0;
    std::int64_t iterations = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        dravolin::sim::SimResults r;
        dravolin::sim::PrepareRun(run.inputs, r);
        dravolin::engine::RunSimulations({run.inputs, kBenchSeed, {}, {}}, r);
        seconds += Seconds(start);
        ++iterations;
        state.PauseTiming();
        const ExactResults& e = ExactOf(run);
        state.ResumeTiming();
        if (std::abs(r.averageWin - e.averageWin) > 6.0 * e.standardErrors.averageWin) {
            state.SkipWithError("the simulation strays from the exact answer");
            break;
        }
    }
    g_simulationSeconds[run.name] = seconds / static_cast<double>(std::max<std::int64_t>(iterations, 1));
}

// The runs, built when first asked for: the games are not there yet while benchmarks register.
const LongRun& RunNamed(const std::string& name) {
    static const std::vector<LongRun> runs = Runs();
    return *std::find_if(runs.begin(), runs.end(), [&](const LongRun& run) { return run.name == name; });
}

// Each case's simulation first, then its exact answer.
const bool kRegistered = [] {
    std::vector<std::string> names;
    for (const BuiltInRun& run : kBuiltInRuns) names.push_back(run.game);
    names.push_back("cents-slot");
    for (const std::string& name : names) {
        benchmark::RegisterBenchmark(("BM_Long/" + name + "/simulation").c_str(),
                                     [name](benchmark::State& state) { Simulate(state, RunNamed(name)); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_Long/" + name + "/exact").c_str(), [name](benchmark::State& state) {
            Exact(state, RunNamed(name));
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_Long/even-10M-rounds/exact", [](benchmark::State& state) {
        Exact(state, RunNamed("even-10M-rounds"));
    })->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
