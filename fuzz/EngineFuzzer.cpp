// Every build of the fast engine against the straightforward loop, on any parameters: the
// results, the run's statistics and what every progress call saw agree bit for bit.

#include "FuzzSupport.h"

#include "engine/Engine.h"
#include "sim/RunRules.h"
#include "sim/TermsCheck.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace dravolin::sim;
using namespace dravolin::engine;
using dravolin::fuzz::Fail;
using dravolin::fuzz::Pick;

// Rounds one input may play on each engine: a few milliseconds in all.
constexpr std::uint64_t kRoundBudget = 20'000;

constexpr std::uint32_t kTwo31 = 0x80000000u;
constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Everything a run shows, doubles as bits, so that NaN, -0.0 and the last bit all count.
struct Snapshot {
    std::int32_t index = -1;
    std::uint64_t averageWin = 0, winProbability = 0, inRangePercent = 0, newBetPercent = 0, lostPercent = 0;
    std::int32_t rounds = 0;
    std::array<std::int32_t, kHistogramBuckets> histogram{};
    std::string reportText;

    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(std::int32_t index, const SimResults& r) {
    return {index,
            std::bit_cast<std::uint64_t>(r.averageWin),
            std::bit_cast<std::uint64_t>(r.winProbability),
            std::bit_cast<std::uint64_t>(r.inRangePercent),
            std::bit_cast<std::uint64_t>(r.newBetPercent),
            std::bit_cast<std::uint64_t>(r.lostPercent),
            r.rounds,
            r.histogram,
            r.reportText};
}

struct RunOutcome {
    RunStats stats;
    std::vector<Snapshot> progress;
    Snapshot final;

    bool operator==(const RunOutcome&) const = default;
};

struct Case {
    SimParams params;
    std::uint32_t seed = 0;
    std::optional<std::uint32_t> betAfterPrepare;  // a caller may change the bet after PrepareRun
    OfferTerms terms;
    Game game = EvenGame();
};

template <class Engine>
RunOutcome Play(const Case& c, Engine engine) {
    SimParams p = c.params;
    SimResults r;
    r.reportText = "before";
    PrepareRun({p, c.terms, c.game}, r);
    if (c.betAfterPrepare) p.bet = *c.betAfterPrepare;
    RunOutcome out;
    const ProgressHook hook = [&](std::int32_t i) {
        out.progress.push_back(Take(i, r));
        r.reportText = "at " + std::to_string(i);
    };
    out.stats = engine(p, r, hook);
    out.final = Take(-1, r);
    return out;
}

std::string Show(const Snapshot& s) {
    std::string text = "index " + std::to_string(s.index) + ", rounds " + std::to_string(s.rounds);
    for (const std::uint64_t bits :
         {s.averageWin, s.winProbability, s.inRangePercent, s.newBetPercent, s.lostPercent}) {
        char number[40];
        std::snprintf(number, sizeof number, ", %.17g", std::bit_cast<double>(bits));
        text += number;
    }
    text += ", histogram";
    for (const std::int32_t count : s.histogram) text += ' ' + std::to_string(count);
    return text + ", report '" + s.reportText + "'";
}

std::string Difference(const RunOutcome& got, const RunOutcome& expected) {
    if (!(got.stats == expected.stats)) {
        return "stats: rounds " + std::to_string(got.stats.roundsPlayed) + " vs " +
               std::to_string(expected.stats.roundsPlayed) + ", kept " +
               std::to_string(static_cast<double>(got.stats.keptSum)) + " vs " +
               std::to_string(static_cast<double>(expected.stats.keptSum)) + ", profit " +
               std::to_string(got.stats.profitCount) + " vs " + std::to_string(expected.stats.profitCount) +
               ", capped " + std::to_string(got.stats.cappedCount) + " vs " +
               std::to_string(expected.stats.cappedCount);
    }
    if (got.progress.size() != expected.progress.size()) {
        return "progress calls: " + std::to_string(got.progress.size()) + " vs " +
               std::to_string(expected.progress.size());
    }
    for (std::size_t i = 0; i < got.progress.size(); ++i) {
        if (!(got.progress[i] == expected.progress[i])) {
            return "progress:\n  " + Show(got.progress[i]) + "\n  " + Show(expected.progress[i]);
        }
    }
    return "final:\n  " + Show(got.final) + "\n  " + Show(expected.final);
}

// A house edge that makes every draw win or lose, sits on or beside a draw's value, or is
// anything a double can hold.
double PickHouseEdge(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return in.PickValueInArray({0.5, 0.0, 1.0, 2.7, -1.5, 5.0, -200.0, 200.0, -100.0, 100.0, 99.99, -99.99, 60.0,
                                    kNaN, kInf, -kInf, -0.0});
    case 1: {
        // Win probability on or beside a draw's value r / 32767, where the threshold moves by one.
        const double atDraw = 100.0 - in.ConsumeIntegralInRange(0, 32767) / 32767.0 / 0.005;
        return in.PickValueInArray({atDraw, std::nextafter(atDraw, kInf), std::nextafter(atDraw, -kInf)});
    }
    case 2: return in.ConsumeFloatingPointInRange(-300.0, 300.0);
    default: return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
    }
}

// Short inputs give the first value of each list: a run like the calculator's defaults.
Case MakeCase(FuzzedDataProvider& in) {
    Case c;
    SimParams& p = c.params;
    p.deposit = Pick<std::uint32_t>(in, {100, 0, 1, 2, kTwo31 - 1, kTwo31, kMax32}, 0, 1000);
    p.bonus = Pick<std::uint32_t>(in, {100, 0, 1, kTwo31 - 1, kTwo31, kMax32}, 0, 1000);
    const std::uint32_t start = p.deposit + p.bonus;
    p.stickyBonus = Pick<CheckState>(in, {0, 1}, 0, 2);
    p.wagerOnDeposit = Pick<CheckState>(in, {1, 0}, 0, 2);
    p.wagerOnBonus = Pick<CheckState>(in, {1, 0}, 0, 2);
    p.wagerMultiple = Pick<std::uint32_t>(in, {30, 0, 1, kTwo31, kMax32}, 0, 50);
    p.bet = Pick<std::uint32_t>(in, {1, 0, 2, kTwo31 - 1, kTwo31, kTwo31 + 1, kMax32}, 1, 50);
    p.houseEdge = PickHouseEdge(in);
    p.histogramGap = Pick<std::uint32_t>(in, {25, 0, 1, kTwo31, kMax32}, 0, 200);
    p.rangeStart = Pick<std::uint32_t>(in, {0, start, kTwo31, kMax32}, 0, 1000);
    p.rangeEnd = Pick<std::uint32_t>(in, {0, start, kTwo31 - 1, kMax32}, 0, 1000);
    // A switch balance on the start's lattice, so that walks reach it.
    const auto lattice =
        static_cast<std::int32_t>(start + p.bet * static_cast<std::uint32_t>(in.ConsumeIntegralInRange(-8, 8)));
    p.newBetBalance = Pick<std::int32_t>(in, {lattice, -1, 0, lattice, kInt32Max}, 1, 2000);
    const auto aboveBalance = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.newBetBalance) + 1u);
    p.newBet = Pick<std::int32_t>(in, {2, -1, 0, 1, p.newBetBalance, aboveBalance, kInt32Max}, 1, 50);
    p.simulationCount = Pick<std::int32_t>(in, {100, 0, -1, 1, 99, 101, 199, 200, 201}, 1, 450);
    if (in.ConsumeBool() && in.ConsumeBool()) {
        c.betAfterPrepare = Pick<std::uint32_t>(in, {0, kTwo31, kMax32}, 0, 50);
    }
    c.seed = in.ConsumeIntegral<std::uint32_t>();
    // The offer's terms last, so that shorter inputs keep meaning what they meant.
    c.terms.maxCashout = Pick<std::uint32_t>(in, {0, 1, start, start + 1, kTwo31, kMax32}, 0, 1000);
    c.terms.contributionPercent = Pick<std::uint32_t>(in, {100, 1, 10, 99}, 1, 100);
    if (CheckTerms({p, c.terms})) c.terms.contributionPercent = kFullContribution;
    // Last of all, sometimes a paytable game: returns from a lost stake to a jackpot, some never drawn.
    if (in.ConsumeBool()) {
        c.game.name = "fuzzed";
        const int outcomes = in.ConsumeIntegralInRange(1, 8);
        WeightTotal total = 0;
        std::vector<std::uint64_t> weights;
        for (int k = 0; k < outcomes; ++k) {
            // Returns as a paytable file can give them: from 0 to 10^12 times the stake.
            auto returns = Pick<std::int64_t>(in, {0, 100, 200, 150, 3600, 80000, 1}, 0, 2000);
            if (returns < 0) returns = -(returns + 1);
            returns %= 100'000'000'000'001;
            weights.push_back(Pick<std::uint64_t>(in, {1, 0, 36, 1000000}, 0, 100));
            total += weights.back();
            c.game.outcomes.push_back({returns, 0.0, weights.back()});
        }
        if (total == 0) {
            c.game = EvenGame();  // no paytable weighs nothing
            return c;
        }
        for (std::size_t k = 0; k < weights.size(); ++k)
            c.game.outcomes[k].probability = WeightShare(weights[k], total);
        // A run the terms refuse is never played.
        if (CheckTerms({p, c.terms, c.game}) || c.betAfterPrepare) c.game = EvenGame();
    }
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Case c = MakeCase(in);

    // Fewer players when the run would take too long (a player costs a round even when he
    // plays none); an input whose one player would is of no use.
    SimResults prepared;
    PrepareRun({c.params, c.terms, c.game}, prepared);
    // A paytable game's switch owes its rounds in 64 bits, and never wraps.
    const std::uint64_t paytableRounds =
        static_cast<std::uint64_t>(std::max(prepared.rounds, 0)) *
        (BetSwitchOn(c.params) ? 1 + c.params.bet / static_cast<std::uint32_t>(c.params.newBet) : 1);
    const std::uint64_t perPlayer = std::max<std::uint64_t>(
        IsEven(c.game)
            ? dravolin::fuzz::PlayerRoundBound(c.params, prepared.rounds, c.betAfterPrepare.value_or(c.params.bet))
            : paytableRounds,
        1);
    if (perPlayer > kRoundBudget) return -1;
    const auto players = static_cast<std::uint64_t>(std::max(c.params.simulationCount, 0));
    if (perPlayer * players > kRoundBudget) {
        c.params.simulationCount = static_cast<std::int32_t>(kRoundBudget / perPlayer);
    }

    const RunOutcome expected = Play(c, [&](const SimParams& p, SimResults& r, const ProgressHook& hook) {
        return RunSimulationsReference({.inputs = {p, c.terms, c.game}, .seed = c.seed, .progress = hook}, r);
    });
    for (const EnginePath path : SupportedEnginePaths()) {
        const RunOutcome got = Play(c, [&](const SimParams& p, SimResults& r, const ProgressHook& hook) {
            return RunSimulations({.inputs = {p, c.terms, c.game}, .seed = c.seed, .progress = hook, .path = path}, r);
        });
        if (!(got == expected)) {
            std::string bet = c.betAfterPrepare ? ", then bet " + std::to_string(*c.betAfterPrepare) : "";
            Fail(std::string(EnginePathName(path)) +
                 " differs from the reference: " + dravolin::fuzz::Describe(c.params) + bet + ", contribution " +
                 std::to_string(c.terms.contributionPercent) + ", cap " + std::to_string(c.terms.maxCashout) +
                 ", seed " + std::to_string(c.seed) + ", game " + c.game.name + " of " +
                 std::to_string(c.game.outcomes.size()) + " outcomes\n" + Difference(got, expected));
        }
    }
    return 0;
}
