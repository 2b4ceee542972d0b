/*
 * Plays a run of players two ways: a reference loop that draws each round from SimRandom and tests
 * it against the win chance, and a dispatch to a fast engine build that this CPU can execute.
 * PrepareRun must come first: it sets `rounds` and `winProbability`, which both paths read, and
 * zeroes the counters they add to. The fast engine gets pointers into the same SimResults fields,
 * so both paths count in-range, switched and lost players there and fill the histogram. FinishRun
 * then turns those counts into percentages and undoes the halfway raise. The clock seed is read
 * through a replaceable function pointer, so tests can fix it.
 */
#include "sim/Simulation.h"

#include "sim/FastEngine.h"
#include "sim/SimRandom.h"

#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>

namespace dravolin::sim {
namespace {

// Two's-complement views of 32-bit words: amounts wrap modulo 2^32 and are compared signed.
constexpr std::int32_t asSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::uint32_t asUnsigned(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// The double nearest to 1 / 32767: a draw r becomes r * kDrawScale, and 32767 gives 1.0.
constexpr double kDrawScale = 1.0 / 32767.0;

// The last step of a run, shared by both engines so that the doubles come out the same.
void FinishRun(const SimParams& p, SimResults& r, bool raised, double sumOfWins) {
    // The second half of the run played one more round; taking it back restores the prepared
    // value, with unsigned arithmetic so nothing overflows signed.
    if (raised) r.rounds = asSigned(asUnsigned(r.rounds) - 1u);
    const double n = p.simulationCount;
    // Counts become percentages here: for example, 250 lost players of 1000 give 25.0.
    r.inRangePercent = r.inRangePercent / n * 100.0;
    r.newBetPercent = r.newBetPercent / n * 100.0;
    r.lostPercent = r.lostPercent / n * 100.0;
    // This is the mean kept cash less the deposit. With no players it stays at the 0 that
    // PrepareRun left.
    if (p.simulationCount > 0) r.averageWin = sumOfWins / n - static_cast<double>(p.deposit);
}

#if defined(DRAVOLIN_X86_64_PATHS)
// clang 15, the fuzzers' compiler, knows no level names here: ask for the features that set
// the levels apart and that the builds use.
#if defined(__clang__)
bool HasX86_64V3() {
    // The full feature test runs first so that the AVX-512 level is only reported on top of it.
    return __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("fma") && __builtin_cpu_supports("popcnt") &&
           __builtin_cpu_supports("sse4.2");
}
bool HasX86_64V4() {
    return HasX86_64V3() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl");
}
#else
bool HasX86_64V3() { return __builtin_cpu_supports("x86-64-v3") != 0; }
bool HasX86_64V4() { return __builtin_cpu_supports("x86-64-v4") != 0; }
#endif
#endif

bool CanRun(EnginePath path) {
#if defined(DRAVOLIN_X86_64_PATHS)
    // This fills the CPU feature data that __builtin_cpu_supports reads. The baseline path needs
    // nothing beyond x86-64 itself.
    __builtin_cpu_init();
    switch (path) {
    case EnginePath::kPortable:
    case EnginePath::kX86_64:
        return true;
    case EnginePath::kX86_64_V3:
        return HasX86_64V3();
    case EnginePath::kX86_64_V4:
        return HasX86_64V4();
    }
    return false;
#else
    // Builds without the x86 paths can only run the portable engine.
    return path == EnginePath::kPortable;
#endif
}

// Lets the fast engine take a plain function pointer plus a context. The context is the address of
// the caller's ProgressHook, so it is only valid during that run.
void CallProgress(const void* hook, std::int32_t index) {
    (*static_cast<const ProgressHook*>(hook))(index);
}

}  // namespace

// A 1% house edge gives 99 x 0.005 = 0.495.
double WinProbability(double houseEdge) { return (100.0 - houseEdge) * 0.005; }

// Performing the same multiply-and-compare as the reference loop keeps the integer test r <
// threshold in agreement with it draw for draw. For 0.5, 16383/32767 falls below and 16384/32767
// does not, so the result is 16384.
std::int32_t WinThreshold(double winProbability) {
    // r x q never falls as r grows, so the winning draws are a prefix: search its end with the
    // run's own test.
    std::int32_t low = 0;           // draws below low win
    std::int32_t high = kDrawCount; // draws from high on lose
    while (low < high) {
        const std::int32_t mid = low + (high - low) / 2;
        if (mid * kDrawScale < winProbability) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

void PrepareRun(const SimParams& params, const OfferTerms& terms, SimResults& results) {
    PrepareRun(params, results);
    // At full contribution the plain rounds stand. Otherwise the wagering rounds replace them,
    // truncated to 32 bits.
    if (terms.contributionPercent != kFullContribution) {
        results.rounds = asSigned(static_cast<std::uint32_t>(WageringRounds(params, terms)));
    }
}

void PrepareRun(const SimParams& params, SimResults& results) {
    // Unsigned: the total wraps modulo 2^32, and signed overflow is undefined.
    std::uint32_t total = 0;
    // Only the checked parts count. For example, WR 30, bonus 100, deposit 100 and bet 10 give
    // 6000 / 10 = 600 rounds.
    if (params.bet != 0) {
        if (params.wagerOnBonus != 0) total = params.wagerMultiple * params.bonus;
        if (params.wagerOnDeposit != 0) total += params.wagerMultiple * params.deposit;
    }
    // A bet of 0 leaves a total of 0 and nothing to divide.
    results.rounds = params.bet != 0 ? asSigned(total / params.bet) : 0;
    results.winProbability = WinProbability(params.houseEdge);
    results.averageWin = 0.0;
    results.lostPercent = 0.0;
    results.inRangePercent = 0.0;
    results.newBetPercent = 0.0;
}

RunStats RunSimulationsReference(const SimParams& p, SimResults& r, const ProgressHook& progress,
                                 std::uint32_t seed) {
    // With no terms, nothing caps the kept cash.
    return RunSimulationsReference(p, kNoTerms, r, progress, seed);
}

RunStats RunSimulationsReference(const SimParams& p, const OfferTerms& terms, SimResults& r,
                                 const ProgressHook& progress, std::uint32_t seed) {
    r.histogram.fill(0);
    SimRandom random;
    random.Seed(seed);
    double sumOfWins = 0.0;
    bool raised = false;
    RunStats stats;

    const bool switchRule = p.newBetBalance > 0 && p.newBet > 0;
    const std::int32_t start = asSigned(p.deposit + p.bonus);
    const std::int32_t histogramTop = asSigned(static_cast<std::uint32_t>(kHistogramBuckets) * p.histogramGap);
    // The player at this index is the first of the second half.
    const std::int32_t halfway = p.simulationCount / 2;

    for (std::int32_t i = 0; i < p.simulationCount; ++i) {
        // The raise happens once, at the halfway player, and `raised` tells FinishRun to undo it.
        if (i == halfway && r.rounds > kHalfwayRoundsThreshold) {
            r.rounds = asSigned(asUnsigned(r.rounds) + 1u);
            raised = true;
        }

        std::int32_t balance = start;
        std::uint32_t currentBet = p.bet;
        bool switched = false;
        // Each player gets their own limit, because a bet switch recomputes it.
        std::int32_t limit = r.rounds;
        std::int32_t j = 0;
        std::int32_t roundsAtBet = 0;  // j when the bet switched
        // A start at 0 or below plays no round and is scored as it stands.
        if (balance > 0) {
            while (j < limit) {
                const double x = random.Draw() * kDrawScale;
                // A win adds the bet in force and a loss takes it off, both wrapping modulo 2^32.
                balance = x < r.winProbability ? asSigned(asUnsigned(balance) + currentBet)
                                               : asSigned(asUnsigned(balance) - currentBet);
                // The switch needs an exact hit on the switch balance, and it happens at most
                // once.
                if (switchRule && !switched && balance == p.newBetBalance && balance >= p.newBet) {
                    switched = true;
                    // This counts the rounds played at the old bet, including this one.
                    roundsAtBet = j + 1;
                    currentBet = asUnsigned(p.newBet);
                    r.newBetPercent += 1.0;
                    // For example, with 600 rounds, j 99, bet 10 and new bet 20, (600 - 99 - 1) x
                    // 10 / 20 = 250, so the limit becomes 350. This reads the run's rounds, which
                    // may be raised, not the current limit.
                    const std::uint32_t further =
                        (asUnsigned(r.rounds) - asUnsigned(j) - 1u) * p.bet / asUnsigned(p.newBet);
                    limit = asSigned(asUnsigned(j) + 1u + further);
                }
                ++j;
                // The check comes after ++j, so the round that emptied the balance is counted.
                if (balance <= 0) break;
            }
        }
        stats.roundsPlayed += static_cast<std::uint32_t>(j);
        if (!switched) roundsAtBet = j;
        // Without a switch, roundsAtBet equals j, and the new-bet term is 0.
        stats.wageredSum += std::uint64_t{p.bet} * asUnsigned(roundsAtBet) +
                            std::uint64_t{asUnsigned(p.newBet)} * asUnsigned(j - roundsAtBet);

        // The range and histogram see the balance before the sticky bonus and the cap come off.
        if (asSigned(p.rangeStart) <= balance && balance <= asSigned(p.rangeEnd)) {
            r.inRangePercent += 1.0;
        }
        if (balance > 0) {
            // Balances above the top share the last counter. For example, with gap 50, a balance
            // of 120 goes to (119) / 50 = counter 2.
            const std::size_t bucket = balance > histogramTop
                                           ? kLastBucket
                                           : (asUnsigned(balance) - 1u) / p.histogramGap;
            ++r.histogram[bucket];
        }
        // The hook fires at index 0 and every kProgressInterval after it.
        if (progress && i % kProgressInterval == 0) progress(i);

        // A sticky bonus leaves a player lost when the balance is not above it. Such players add
        // nothing to the sums.
        if (p.stickyBonus != 0) {
            if (balance > asSigned(p.bonus)) {
                balance = asSigned(asUnsigned(balance) - p.bonus);
            } else {
                r.lostPercent += 1.0;
                continue;
            }
        }
        if (balance > 0) {
            // The cap cuts only the cash that is summed, never the balance counted above.
            const std::int64_t cash = CappedCash(balance, terms);
            if (cash != balance) ++stats.cappedCount;
            if (cash > std::int64_t{p.deposit}) ++stats.profitCount;
            sumOfWins += static_cast<double>(cash);
            const auto kept = static_cast<std::uint64_t>(cash);
            stats.keptSum += kept;
            stats.keptSquareSum += static_cast<unsigned __int128>(kept * kept);
        } else {
            r.lostPercent += 1.0;
        }
    }

    FinishRun(p, r, raised, sumOfWins);
    return stats;
}

std::vector<EnginePath> SupportedEnginePaths() {
    // The list is built once per process, in slowest-first order.
    static const std::vector<EnginePath> paths = [] {
        std::vector<EnginePath> supported;
        for (EnginePath path : {EnginePath::kPortable, EnginePath::kX86_64, EnginePath::kX86_64_V3,
                                EnginePath::kX86_64_V4}) {
            if (CanRun(path)) supported.push_back(path);
        }
        return supported;
    }();
    return paths;
}

const char* EnginePathName(EnginePath path) {
    switch (path) {
    case EnginePath::kPortable: return "portable";
    case EnginePath::kX86_64: return "x86-64";
    case EnginePath::kX86_64_V3: return "x86-64-v3";
    case EnginePath::kX86_64_V4: return "x86-64-v4";
    }
    return "unknown";
}

RunStats RunSimulations(const SimParams& p, SimResults& r, const ProgressHook& progress,
                        std::uint32_t seed, EnginePath path) {
    return RunSimulations(p, kNoTerms, r, progress, seed, path);
}

RunStats RunSimulations(const SimParams& p, const OfferTerms& terms, SimResults& r,
                        const ProgressHook& progress, std::uint32_t seed, EnginePath path) {
    // An unsupported path throws before anything in the results changes.
    if (!CanRun(path)) {
        throw std::invalid_argument(std::string("this CPU cannot run the engine path ") +
                                    EnginePathName(path));
    }
    r.histogram.fill(0);
    const fast::RunInput in{
        .seed = seed,
        .threshold = WinThreshold(r.winProbability),
        .simulationCount = p.simulationCount,
        .start = asSigned(p.deposit + p.bonus),
        .bet = p.bet,
        .newBet = p.newBet,
        .newBetBalance = p.newBetBalance,
        // A switch needs a balance on newBetBalance and at least newBet: never when newBet is more.
        .switchRule = p.newBetBalance > 0 && p.newBet > 0 && p.newBetBalance >= p.newBet,
        .rangeStart = asSigned(p.rangeStart),
        .rangeEnd = asSigned(p.rangeEnd),
        .histogramGap = p.histogramGap,
        .histogramTop = asSigned(static_cast<std::uint32_t>(kHistogramBuckets) * p.histogramGap),
        .stickyBonus = p.stickyBonus != 0,
        .bonus = p.bonus,
        .deposit = p.deposit,
        .maxCashout = terms.maxCashout,
        .rounds = &r.rounds,
        .inRangePercent = &r.inRangePercent,
        .newBetPercent = &r.newBetPercent,
        .lostPercent = &r.lostPercent,
        .histogram = r.histogram.data(),
        .progress = progress ? &CallProgress : nullptr,
        .progressContext = &progress,
    };
    fast::RunTally tally{};
    switch (path) {
    case EnginePath::kPortable: tally = fast::RunPortable(in); break;
#if defined(DRAVOLIN_X86_64_PATHS)
    case EnginePath::kX86_64: tally = fast::RunX86_64(in); break;
    case EnginePath::kX86_64_V3: tally = fast::RunX86_64V3(in); break;
    case EnginePath::kX86_64_V4: tally = fast::RunX86_64V4(in); break;
#else
    // Here CanRun has already refused every path but the portable one.
    default: break;
#endif
    }
    // The fast path uses the same finishing step as the reference, so its doubles match bit for
    // bit.
    FinishRun(p, r, tally.raised, tally.sumOfWins);
    return {tally.roundsPlayed, tally.keptSum,     tally.keptSquareSum,
            tally.profitCount,  tally.cappedCount, tally.wageredSum};
}

RunStats RunSimulations(const SimParams& params, const OfferTerms& terms, SimResults& results,
                        const ProgressHook& progress, std::uint32_t seed) {
    // The fastest supported path is chosen at the first call and kept.
    static const EnginePath best = SupportedEnginePaths().back();
    return RunSimulations(params, terms, results, progress, seed, best);
}

RunStats RunSimulations(const SimParams& params, SimResults& results, const ProgressHook& progress,
                        std::uint32_t seed) {
    return RunSimulations(params, kNoTerms, results, progress, seed);
}

void RunSimulations(const SimParams& params, SimResults& results, const ProgressHook& progress) {
    // The run statistics are dropped; only the results remain.
    RunSimulations(params, results, progress, ClockSeed());
}

namespace {

std::int64_t systemClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

// This starts as the system clock until SetClock replaces it.
Clock currentClock = &systemClock;

}  // namespace

std::uint32_t ClockSeed() {
    // The conversion keeps the low 32 bits, so times past 2^32 seconds wrap.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(currentClock()));
}

// Returns the previous clock, so a test can restore it.
Clock SetClock(Clock clock) { return std::exchange(currentClock, clock); }

}  // namespace dravolin::sim
