#include "TestSupport.h"

#include "engine/Engine.h"
#include "sim/RunRules.h"
#include "sim/TermsCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace dravolin::sim {
namespace {

using namespace dravolin::engine;

using test::DefaultParams;
using test::FixedBalanceParams;
using test::kAlwaysLose;
using test::kAlwaysWin;

constexpr std::uint32_t kTwo31 = 0x80000000u;
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// splitmix64: the cases must be the same with every standard library.
class CaseRandom {
public:
    explicit CaseRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint32_t Word() { return static_cast<std::uint32_t>(Next() >> 32); }
    // 0..n-1
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>((Next() >> 32) * n >> 32); }
    std::int32_t Between(std::int32_t low, std::int32_t high) {
        return low + static_cast<std::int32_t>(Below(static_cast<std::uint32_t>(high - low + 1)));
    }
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }
    template <class T, std::size_t N>
    T Pick(const T (&values)[N]) {
        return values[Below(N)];
    }

private:
    std::uint64_t m_state;
};

struct Outcome {
    RunStats stats;
    std::vector<test::ResultsBits> progress;  // what every progress call saw
    test::ResultsBits final;
};

struct Case {
    std::string name;
    SimParams params;
    std::uint32_t seed = 1;
    std::uint32_t betAfterPrepare = 0;  // replaces `bet` between PrepareRun and the run when set
    bool replaceBet = false;
    OfferTerms terms;
};

std::string Exact(double v) {
    std::ostringstream out;
    out << std::setprecision(17) << v;
    return out.str();
}

std::string Describe(const Case& c) {
    const SimParams& p = c.params;
    return c.name + ": deposit " + std::to_string(p.deposit) + ", bonus " + std::to_string(p.bonus) + ", sticky " +
           std::to_string(p.stickyBonus) + ", edge " + Exact(p.houseEdge) + ", WR " + std::to_string(p.wagerMultiple) +
           " D " + std::to_string(p.wagerOnDeposit) + " B " + std::to_string(p.wagerOnBonus) + ", bet " +
           std::to_string(p.bet) + (c.replaceBet ? " then " + std::to_string(c.betAfterPrepare) : std::string()) +
           ", count " + std::to_string(p.simulationCount) + ", gap " + std::to_string(p.histogramGap) + ", range " +
           std::to_string(p.rangeStart) + ".." + std::to_string(p.rangeEnd) + ", new bet " + std::to_string(p.newBet) +
           " on " + std::to_string(p.newBetBalance) + ", contribution " + std::to_string(c.terms.contributionPercent) +
           ", cap " + std::to_string(c.terms.maxCashout) + ", seed " + std::to_string(c.seed);
}

template <class Engine>
Outcome Play(const Case& c, Engine engine) {
    SimParams p = c.params;
    SimResults r;
    r.reportText = "before";
    PrepareRun({p, c.terms}, r);
    if (c.replaceBet) p.bet = c.betAfterPrepare;
    Outcome out;
    const ProgressHook hook = [&](std::int32_t i) {
        out.progress.push_back(test::BitsOf(r, i));
        r.reportText = "at " + std::to_string(i);
    };
    out.stats = engine(p, r, hook);
    out.final = test::BitsOf(r);
    return out;
}

Outcome PlayReference(const Case& c) {
    return Play(c, [&](const SimParams& p, SimResults& r, const ProgressHook& hook) {
        return RunSimulationsReference({.inputs = {p, c.terms}, .seed = c.seed, .progress = hook}, r);
    });
}

Outcome PlayPath(const Case& c, EnginePath path) {
    return Play(c, [&](const SimParams& p, SimResults& r, const ProgressHook& hook) {
        return RunSimulations({.inputs = {p, c.terms}, .seed = c.seed, .progress = hook, .path = path}, r);
    });
}

// Runs the case on the reference and on every path this CPU has; true when all agree.
bool AllPathsAgree(const Case& c) {
    SCOPED_TRACE(Describe(c));
    const Outcome expected = PlayReference(c);
    bool agree = true;
    for (EnginePath path : SupportedEnginePaths()) {
        SCOPED_TRACE(EnginePathName(path));
        const Outcome got = PlayPath(c, path);
        EXPECT_EQ(got.final, expected.final);
        EXPECT_EQ(got.stats, expected.stats);
        EXPECT_EQ(got.progress, expected.progress);
        agree =
            agree && got.final == expected.final && got.stats == expected.stats && got.progress == expected.progress;
    }
    return agree;
}

// House edges whose win thresholds cover none, all, the usual and the boundary draws.
double PickHouseEdge(CaseRandom& random) {
    // A probability on or beside a draw's value r / 32767, where the threshold moves by one.
    const double atDraw = 100.0 - static_cast<double>(random.Below(32768)) / 32767.0 / 0.005;
    const double edges[] = {0.5,         0.0,    1.0,   2.7,   -1.5,   5.0,  kAlwaysWin,
                            kAlwaysLose, -100.0, 100.0, 99.99, -99.99, 60.0, atDraw};
    return random.Pick(edges);
}

std::uint32_t PickGap(CaseRandom& random) {
    const std::uint32_t gaps[] = {25, 25, 1, 0, 7, 100, kTwo31, random.Word(), random.Below(5000)};
    return random.Pick(gaps);
}

void PickRange(CaseRandom& random, SimParams& p) {
    switch (random.Below(5)) {
    case 0:
        p.rangeStart = 0;
        p.rangeEnd = 100;
        break;
    case 1:
        p.rangeStart = random.Below(400);
        p.rangeEnd = p.rangeStart + random.Below(400);
        break;
    case 2:
        p.rangeStart = random.Below(400);
        p.rangeEnd = random.Below(400);
        break;
    case 3:
        p.rangeStart = 0xFFFFFFFFu - random.Below(10);
        p.rangeEnd = random.Below(10);
        break;
    default:
        p.rangeStart = random.Word();
        p.rangeEnd = random.Word();
        break;
    }
}

std::int32_t PickCount(CaseRandom& random) {
    const std::int32_t counts[] = {
        0, -1, -7, 1, 2, 3, 99, 100, 101, 199, 200, 201, random.Between(1, 450), random.Between(1, 450)};
    return random.Pick(counts);
}

// The largest number of rounds a case may play, so that the test stays quick on the
// straightforward loop under the sanitizers.
constexpr std::uint64_t kRoundBudget = 600'000;

// An upper bound of the rounds a run of `p` plays, after PrepareRun set `rounds`.
std::uint64_t RoundBound(const SimParams& p, std::int32_t rounds, std::uint32_t bet) {
    if (p.simulationCount <= 0 || rounds < 0) return 0;
    std::uint64_t perPlayer = static_cast<std::uint64_t>(rounds) + 1;
    if (p.newBet > 0 && p.newBetBalance > 0) {
        const std::uint64_t owed = perPlayer * bet;  // before the product wraps
        perPlayer += owed >= (1ull << 32) ? (1ull << 32) / static_cast<std::uint64_t>(p.newBet)
                                          : owed / static_cast<std::uint64_t>(p.newBet);
    }
    return perPlayer * static_cast<std::uint64_t>(p.simulationCount);
}

// One random case of the given kind, within the round budget.
Case RandomCase(CaseRandom& random, std::uint32_t kind) {
    for (;;) {
        Case c;
        SimParams& p = c.params;
        p = DefaultParams(PickCount(random));
        p.houseEdge = PickHouseEdge(random);
        p.histogramGap = PickGap(random);
        PickRange(random, p);
        p.stickyBonus = random.OneIn(3) ? 1 : 0;
        p.wagerOnDeposit = random.OneIn(3) ? 0 : 1;
        p.wagerOnBonus = random.OneIn(3) ? 0 : 1;
        c.seed = random.Word();
        switch (kind) {
        case 0:  // everyday offers
            c.name = "everyday";
            p.deposit = random.Below(400);
            p.bonus = random.Below(400);
            p.wagerMultiple = random.Below(41);
            p.bet = 1 + random.Below(random.OneIn(2) ? 3 : 25);
            break;
        case 1:  // the balance stays near 0: table steps and single rounds
            c.name = "near_zero";
            p.deposit = random.Below(30);
            p.bonus = random.Below(30);
            p.wagerMultiple = 1 + random.Below(400);
            p.bet = 1 + random.Below(4);
            p.houseEdge = random.OneIn(2) ? -3.0 : p.houseEdge;
            break;
        case 2: {  // the bet switch, with the switch balance near the start
            c.name = "switch";
            p.deposit = random.Below(300);
            p.bonus = random.Below(300);
            p.wagerMultiple = random.Below(31);
            p.bet = 1 + random.Below(random.OneIn(2) ? 2 : 40);
            const std::int32_t start = static_cast<std::int32_t>(p.deposit + p.bonus);
            const std::int32_t balances[] = {
                start + random.Between(-60, 60), start + random.Between(-400, 400), -1, 0, start,
                random.Between(1, 2000)};
            p.newBetBalance = random.Pick(balances);
            const std::int32_t newBets[] = {
                -1, 0, 1, 2, 3, random.Between(1, 50), p.newBetBalance, p.newBetBalance + 1, random.Between(1, 1000)};
            p.newBet = random.Pick(newBets);
            break;
        }
        case 3: {  // amounts that wrap: balances near 2^31 and beyond, huge bets
            c.name = "wrapping";
            const std::uint32_t starts[] = {kTwo31 - 1 - random.Below(2000),
                                            kTwo31 + random.Below(2000),
                                            0xFFFFFFFFu - random.Below(100),
                                            random.Word(),
                                            random.Below(1000),
                                            kTwo31 - 1};
            const std::uint32_t start = random.Pick(starts);
            p.bonus = random.OneIn(2) ? 0 : random.Below(start / 2 + 1);
            p.deposit = start - p.bonus;
            const std::uint32_t bets[] = {1,
                                          2,
                                          1 + random.Below(1000),
                                          kTwo31 - 1 - random.Below(3),
                                          kTwo31,
                                          kTwo31 + 1 + random.Below(3),
                                          0xFFFFFFFFu,
                                          0xFFFFFFFFu - random.Below(1000),
                                          random.Word() | 1u};
            p.bet = random.Pick(bets);
            // A wagering total modulo 2^32, from a few rounds to many.
            p.wagerMultiple = random.Word();
            if (random.OneIn(2)) {
                p.wagerMultiple = 1 + random.Below(5);
                p.wagerOnDeposit = random.OneIn(2) ? 1 : 0;
            }
            if (random.OneIn(3)) {
                p.newBetBalance = static_cast<std::int32_t>(start + p.bet * random.Below(3));
                p.newBet = static_cast<std::int32_t>(random.Word() >> 1);
            }
            break;
        }
        case 4:  // prepared rounds around the halfway threshold
            c.name = "halfway";
            p.deposit = 40 + random.Below(20);
            p.bonus = 0;
            p.wagerOnDeposit = 1;
            p.wagerOnBonus = 0;
            p.wagerMultiple = 1;
            p.bet = 1;
            break;
        default: {  // long runs: 64-round steps, with and without a switch
            c.name = "long";
            p.deposit = 50 + random.Below(1000);
            p.bonus = random.Below(1000);
            p.wagerMultiple = 1 + random.Below(40);
            p.bet = 1 + random.Below(random.OneIn(2) ? 2 : 10);
            p.simulationCount = random.Between(1, 120);
            if (random.OneIn(2)) {
                p.newBetBalance = static_cast<std::int32_t>(p.deposit + p.bonus) + random.Between(-100, 100);
                p.newBet = random.Between(1, 12);
            }
            break;
        }
        }
        if (random.OneIn(12)) {
            // A bet of 0 cannot come from the form, but a caller may pass one.
            c.replaceBet = true;
            c.betAfterPrepare = random.OneIn(2) ? 0 : random.Word();
        }
        // Terms from a generator of their own, so that the cases above stay as they were.
        CaseRandom termsRandom(c.seed);
        if (termsRandom.OneIn(2)) {
            const std::uint32_t start = p.deposit + p.bonus;
            const std::uint32_t caps[] = {
                0, 1, start, start + termsRandom.Below(200), 1 + termsRandom.Below(start / 2 + 1), termsRandom.Word()};
            c.terms.maxCashout = termsRandom.Pick(caps);
            const std::uint32_t contributions[] = {100, 1, 10, 1 + termsRandom.Below(100)};
            c.terms.contributionPercent = termsRandom.Pick(contributions);
            if (CheckTerms({p, c.terms})) continue;
        }
        SimResults r;
        PrepareRun({p, c.terms}, r);
        if (RoundBound(p, r.rounds, c.replaceBet ? c.betAfterPrepare : p.bet) <= kRoundBudget) return c;
    }
}

TEST(WinThreshold, MatchesTheDoubleTestForEveryDraw) {
    // Probabilities on and beside the points where the draws' doubles lie.
    std::vector<double> probabilities = {0.0,
                                         -0.0,
                                         0.4975,
                                         0.5,
                                         1.0,
                                         2.0,
                                         -1.0,
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity()};
    for (double houseEdge : {0.5, 0.0, 1.0, 2.7, -1.5, 5.0, 60.0, 99.99}) {
        probabilities.push_back(WinProbability(houseEdge));
    }
    for (std::int32_t r : {1, 2, 16301, 16302, 16384, 32766, 32767}) {
        const double x = r * (1.0 / 32767.0);
        probabilities.insert(probabilities.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, 2.0)});
    }
    CaseRandom random(7);
    for (int i = 0; i < 20; ++i) probabilities.push_back(random.Below(1u << 30) / double(1u << 30));

    for (double p : probabilities) {
        const std::int32_t threshold = WinThreshold(p);
        std::int32_t wrong = 0;
        for (std::int32_t r = 0; r < kDrawCount; ++r) {
            if ((r < threshold) != (r * (1.0 / 32767.0) < p)) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "p " << p << ", threshold " << threshold;
    }
}

TEST(FastEngine, ListsThePathsEveryCpuOfItsKindRuns) {
    const std::vector<EnginePath> paths = SupportedEnginePaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), EnginePath::kPortable);
#if defined(__x86_64__)
    EXPECT_NE(std::find(paths.begin(), paths.end(), EnginePath::kX86_64), paths.end());
#endif
}

// The runs the rules are made of, each played by the reference and every path.
TEST(FastEngine, MatchesTheReferenceOnChosenRuns) {
    std::vector<Case> cases;
    const auto add = [&](std::string name, SimParams p, std::uint32_t seed = 20261216, OfferTerms terms = kNoTerms) {
        cases.push_back({std::move(name), p, seed, 0, false, terms});
    };
    add("defaults", DefaultParams(300));
    // The cap cuts the kept cash of some players; a part contribution makes five times the rounds.
    add("cap", DefaultParams(300), 20261216, {.maxCashout = 240});
    add("cap_below_deposit", DefaultParams(300), 7, {.maxCashout = 60});
    add("contribution", DefaultParams(40), 20261216, {.contributionPercent = 20});
    {
        SimParams p = DefaultParams(200);
        p.stickyBonus = 1;
        p.newBet = 5;
        p.newBetBalance = 250;
        add("cap_sticky_switch", p, 11, {.contributionPercent = 50, .maxCashout = 120});
    }
    {
        SimParams p = DefaultParams(120);
        p.bet = 5;
        add("bet_five", p);
        p = DefaultParams(150);
        p.newBet = 2;
        p.newBetBalance = 250;
        add("switch_two_on_250", p);
        p.bet = 2;
        p.newBet = 1;
        p.newBetBalance = 150;
        add("switch_down_to_one", p);
        p = DefaultParams(12);
        p.bonus = 1000;
        p.wagerMultiple = 40;
        p.wagerOnDeposit = 0;
        add("bonus_1000_wr_40", p);
        p.stickyBonus = 1;
        p.rangeStart = 1000;
        p.rangeEnd = 1500;
        add("bonus_1000_sticky", p);
    }
    for (double edge : {kAlwaysWin, kAlwaysLose, -100.0, 100.0, 0.0}) {
        SimParams p = DefaultParams(101);
        p.houseEdge = edge;
        p.newBet = 3;
        p.newBetBalance = 260;
        add("edge_" + std::to_string(static_cast<int>(edge)), p);
    }
    for (std::int32_t count : {0, -5, 1, 2, 100, 101, 200, 201}) {
        add("count_" + std::to_string(count), DefaultParams(count));
    }
    {
        // Start 2^31 - 10: winning rounds would leave the signed range.
        SimParams p = FixedBalanceParams(kTwo31 - 10, 40);
        p.wagerOnDeposit = 0;
        p.wagerOnBonus = 1;
        p.bonus = 5;
        p.deposit -= 5;
        p.wagerMultiple = 300;
        p.houseEdge = -20.0;
        add("top_of_signed_range", p);
        p.houseEdge = kAlwaysWin;
        add("top_of_signed_range_always_won", p);
        // From 2^31 - 400 a winning game climbs to the top in steps of 64 rounds, then wraps.
        p.deposit -= 390;
        p.wagerMultiple = 600;
        p.houseEdge = -20.0;
        add("climbs_to_top_of_signed_range", p);
        // The raised rounds wrap to -2^31 in the second half.
        p = FixedBalanceParams(1, 4);
        p.wagerOnDeposit = 1;
        p.wagerMultiple = static_cast<std::uint32_t>(kInt32Max);
        p.houseEdge = kAlwaysLose;
        add("halfway_wraps", p);
        // After a switch in the first round the further rounds wrap the limit negative.
        p = FixedBalanceParams(100, 3);
        p.wagerOnDeposit = 1;
        p.wagerMultiple = 21'474'850;
        p.bet = 1000;
        p.newBet = 1;
        p.newBetBalance = 1100;
        p.houseEdge = kAlwaysWin;
        add("switch_limit_wraps", p);
        // Bets that wrap: 2^31 flips the sign, 2^32 - 1 is a step of -1.
        for (std::uint32_t bet : {kTwo31, 0xFFFFFFFFu, kTwo31 + 3, kTwo31 - 1}) {
            p = DefaultParams(50);
            p.bet = bet;
            p.deposit = 1'000'000'000u;
            p.bonus = 1'000'000'000u;
            p.wagerMultiple = 1;
            add("huge_bet_" + std::to_string(bet), p);
        }
    }
    for (const Case& c : cases) AllPathsAgree(c);

    // A bet of 0 after PrepareRun: the balance never moves, and the switch comes at once or never.
    Case c{"bet_zero_after_prepare", DefaultParams(30), 5, 0, true, kNoTerms};
    AllPathsAgree(c);
    c.params.newBet = 4;
    c.params.newBetBalance = 200;
    AllPathsAgree(c);
}

class FastEngineRandom : public testing::TestWithParam<std::uint32_t> {};

TEST_P(FastEngineRandom, MatchesTheReference) {
    const std::uint32_t kind = GetParam();
    CaseRandom random(0xD2A7011Eull + kind);
    int failures = 0;
    for (int i = 0; i < 600 && failures < 3; ++i) {
        if (!AllPathsAgree(RandomCase(random, kind))) ++failures;
    }
}

std::string KindName(const testing::TestParamInfo<std::uint32_t>& info) {
    const char* names[] = {"everyday", "near_zero", "switch", "wrapping", "halfway", "long"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Kinds, FastEngineRandom, testing::Range(0u, 6u), KindName);

}  // namespace
}  // namespace dravolin::sim
