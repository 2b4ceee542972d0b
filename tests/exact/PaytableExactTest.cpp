// The exact figures of paytable games, checked four ways: against every outcome path of short runs
// played out afresh from the rules, against the hitting-time theorem of a walk that only steps
// down by one, against Wald's identity for the mean final balance, and against seeded runs.

#include "TestSupport.h"

#include "engine/Engine.h"
#include "exact/ExactModel.h"
#include "game/BuiltInGames.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/RunRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dravolin::exact {
namespace {

using sim::Game;
using sim::OfferTerms;
using sim::RunInputs;
using sim::SimParams;
using sim::SimResults;

constexpr std::int64_t kDrawSpan = std::int64_t{1} << 30;
constexpr int kBuckets = sim::kHistogramBuckets;

// Two outcomes, one with a fractional return.
const Game kCoin{"coin", {{250, 0.4, {}}, {0, 0.6, {}}}};
// Fractional returns, a push, an outcome that never comes and chances that are no multiples of 2^-30.
const Game kFractions{"fractions", {{150, 0.3, {}}, {0, 0.45, {}}, {5000, 0.0, {}}, {100, 0.1, {}}, {275, 0.15, {}}}};
// Running sums halfway between two draws: the jackpot plays 2 draws where the table says 2.5.
const Game kHalfways{"halfways", {{100000, 0x5p-31, {}}, {600, 0x2p-31, {}}, {0, 0.5, {}}, {200, 0.5 - 0x7p-31, {}}}};
// Loses the whole stake, pushes or returns three times it: every step of the walk is -1, 0 or +2.
const Game kThree{"three", {{0, 0.55, {}}, {100, 0.15, {}}, {300, 0.3, {}}}};

Game GameNamed(const std::string& name) {
    for (const Game& game : {kCoin, kFractions, kHalfways, kThree}) {
        if (game.name == name) return game;
    }
    const auto found = game::FindGame(name);
    if (const auto* refusal = std::get_if<sim::Refusal>(&found)) {
        ADD_FAILURE() << refusal->reason;
        return {};
    }
    return std::get<Game>(found);
}

// Each outcome's chance as the draw plays it, (C_k - C_{k-1}) / 2^30, with C_k the running sum of
// the chances times 2^30 rounded half to even, kept between the one before and 2^30, the last 2^30.
std::vector<double> Played(const Game& game) {
    std::vector<double> played;
    double running = 0.0;
    std::int64_t previous = 0;
    for (std::size_t k = 0; k < game.outcomes.size(); ++k) {
        running += game.outcomes[k].probability;
        const double scaled = running * static_cast<double>(kDrawSpan);
        double whole = std::floor(scaled);
        const double part = scaled - whole;
        if (part > 0.5 || (part == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
        std::int64_t c = whole >= static_cast<double>(kDrawSpan) ? kDrawSpan : static_cast<std::int64_t>(whole);
        c = std::max(c, previous);
        if (k + 1 == game.outcomes.size()) c = kDrawSpan;
        played.push_back(static_cast<double>(c - previous) / static_cast<double>(kDrawSpan));
        previous = c;
    }
    return played;
}

// The return per unit staked as the draw plays it.
double PlayedReturn(const Game& game) {
    const std::vector<double> played = Played(game);
    double total = 0.0;
    for (std::size_t k = 0; k < played.size(); ++k) total += played[k] * game.outcomes[k].returnsCents / 100.0;
    return total;
}

void ExpectClose(double actual, double expected, const char* what, double tolerance = 1e-12) {
    EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::abs(expected))) << what;
}

// ---- Every outcome path of a short run ----

struct Leaf {
    std::int64_t balance;  // cents
    std::int64_t bet;      // dollars, the bet in force at the end
    bool switched;
    double wagered;  // dollars
    double probability;
};

// One player along every path, by the rules: play while the balance covers the bet, at most the
// round limit; switch at the first covered round end at or past the switch balance.
class PathWalk {
public:
    PathWalk(const RunInputs& inputs, std::int64_t rounds)
        : m_p(inputs.params), m_game(inputs.game), m_played(Played(inputs.game)), m_rounds(rounds) {}

    std::vector<Leaf> Leaves() {
        m_leaves.clear();
        Walk((std::int64_t{m_p.deposit} + m_p.bonus) * 100, m_p.bet, m_rounds, 0, false, 0.0, 1.0);
        return m_leaves;
    }

private:
    void Walk(std::int64_t balance, std::int64_t bet, std::int64_t limit, std::int64_t j, bool switched, double wagered,
              double probability) {
        if (j >= limit || balance < bet * 100) {
            m_leaves.push_back({balance, bet, switched, wagered, probability});
            return;
        }
        const std::int64_t start = (std::int64_t{m_p.deposit} + m_p.bonus) * 100;
        const std::int64_t switchAt = std::int64_t{m_p.newBetBalance} * 100;
        const bool switchOn = m_p.newBet > 0 && m_p.newBetBalance > 0 && m_p.newBetBalance >= m_p.newBet;
        for (std::size_t k = 0; k < m_played.size(); ++k) {
            if (m_played[k] == 0.0) continue;
            const std::int64_t next = balance + bet * (m_game.outcomes[k].returnsCents - 100);
            const bool switches = switchOn && !switched && (switchAt > start ? next >= switchAt : next <= switchAt) &&
                                  next >= std::int64_t{m_p.newBet} * 100;
            if (switches) {
                const std::int64_t further = (m_rounds - j - 1) * std::int64_t{m_p.bet} / m_p.newBet;
                Walk(next, m_p.newBet, j + 1 + further, j + 1, true, wagered + bet, probability * m_played[k]);
            } else {
                Walk(next, bet, limit, j + 1, switched, wagered + bet, probability * m_played[k]);
            }
        }
    }

    const SimParams& m_p;
    const Game& m_game;
    std::vector<double> m_played;
    std::int64_t m_rounds;
    std::vector<Leaf> m_leaves;
};

// The smallest x with P(X <= x) >= q.
double Quantile(std::vector<std::pair<double, double>> outcomes, double q) {
    std::sort(outcomes.begin(), outcomes.end());
    double below = 0.0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        below += outcomes[i].second;
        const bool lastOfValue = i + 1 == outcomes.size() || outcomes[i + 1].first != outcomes[i].first;
        if (lastOfValue && below >= q - 1e-12) return outcomes[i].first;
    }
    return outcomes.back().first;
}

// Every figure of the exact answer, from the leaves.
ExactResults BruteForce(const RunInputs& inputs) {
    const SimParams& p = inputs.params;
    SimResults prepared;
    sim::PrepareRun(inputs, prepared);
    const std::vector<Leaf> leaves = PathWalk(inputs, prepared.rounds).Leaves();
    const double n = p.simulationCount;
    const std::int64_t bonus = std::int64_t{p.bonus} * 100;
    const std::int64_t cap = std::int64_t{inputs.terms.maxCashout} * 100;
    const std::int64_t gap = std::int64_t{p.histogramGap} * 100;

    ExactResults e;
    e.rounds = prepared.rounds;
    double lost = 0, inRange = 0, switched = 0, profit = 0, capped = 0, mean = 0;
    std::vector<std::pair<double, double>> netWins;
    for (const Leaf& leaf : leaves) {
        const bool isLost = leaf.balance < leaf.bet * 100 || (p.stickyBonus != 0 && leaf.balance <= bonus);
        const std::int64_t kept = isLost ? 0 : p.stickyBonus != 0 ? leaf.balance - bonus : leaf.balance;
        const std::int64_t cash = cap != 0 && kept > cap ? cap : kept;
        const double q = leaf.probability;
        if (isLost) lost += q;
        if (std::int64_t{p.rangeStart} * 100 <= leaf.balance && leaf.balance <= std::int64_t{p.rangeEnd} * 100) {
            inRange += q;
        }
        if (leaf.switched) switched += q;
        if (leaf.balance > 0) {
            const std::int64_t bucket =
                gap == 0 ? kBuckets - 1 : std::min<std::int64_t>((leaf.balance - 1) / gap, kBuckets - 1);
            e.histogramPercent[static_cast<std::size_t>(bucket)] += q * 100.0;
        }
        if (cash != kept) capped += q;
        if (cash > std::int64_t{p.deposit} * 100) profit += q;
        mean += q * (cash / 100.0);
        e.averageWagered += q * leaf.wagered;
        e.averageFinalBalance += q * (leaf.balance / 100.0);
        netWins.emplace_back(cash / 100.0 - p.deposit, q);
    }
    double variance = 0;
    for (const auto& [net, q] : netWins) variance += q * (net + p.deposit - mean) * (net + p.deposit - mean);
    e.lostPercent = lost * 100.0;
    e.inRangePercent = inRange * 100.0;
    e.newBetPercent = switched * 100.0;
    e.profitPercent = profit * 100.0;
    e.cappedPercent = capped * 100.0;
    e.averageWin = mean - p.deposit;
    e.netWinSD = std::sqrt(variance);
    e.netWinPercentiles = {Quantile(netWins, 0.10), Quantile(netWins, 0.25), Quantile(netWins, 0.50),
                           Quantile(netWins, 0.75), Quantile(netWins, 0.90)};
    e.wageringCost = (1.0 - PlayedReturn(inputs.game)) * e.averageWagered;
    // A sure share may sum to an ulp past 1.
    const auto shareError = [n](double share) { return 100.0 * std::sqrt(std::max(0.0, share * (1.0 - share)) / n); };
    e.standardErrors = {e.netWinSD / std::sqrt(n), shareError(lost), shareError(inRange), shareError(switched)};
    e.offerStandardErrors = {shareError(profit), shareError(capped)};
    return e;
}

void ExpectFigures(const ExactResults& got, const ExactResults& expected) {
    EXPECT_EQ(got.rounds, expected.rounds);
    ExpectClose(got.lostPercent, expected.lostPercent, "lostPercent");
    ExpectClose(got.inRangePercent, expected.inRangePercent, "inRangePercent");
    ExpectClose(got.newBetPercent, expected.newBetPercent, "newBetPercent");
    ExpectClose(got.averageWin, expected.averageWin, "averageWin");
    ExpectClose(got.profitPercent, expected.profitPercent, "profitPercent");
    ExpectClose(got.cappedPercent, expected.cappedPercent, "cappedPercent");
    ExpectClose(got.averageWagered, expected.averageWagered, "averageWagered");
    ExpectClose(got.averageFinalBalance, expected.averageFinalBalance, "averageFinalBalance");
    ExpectClose(got.wageringCost, expected.wageringCost, "wageringCost");
    for (int k = 0; k < kBuckets; ++k) {
        SCOPED_TRACE("bucket " + std::to_string(k));
        ExpectClose(got.histogramPercent[k], expected.histogramPercent[k], "histogramPercent");
    }
    ExpectClose(got.netWinPercentiles.p10, expected.netWinPercentiles.p10, "p10");
    ExpectClose(got.netWinPercentiles.p25, expected.netWinPercentiles.p25, "p25");
    ExpectClose(got.netWinPercentiles.p50, expected.netWinPercentiles.p50, "p50");
    ExpectClose(got.netWinPercentiles.p75, expected.netWinPercentiles.p75, "p75");
    ExpectClose(got.netWinPercentiles.p90, expected.netWinPercentiles.p90, "p90");
    // A spread is a square root: compare its square, where a share of 1 - 1e-16 or a sure balance is no error.
    const auto expectSquareClose = [](double actual, double expected, const char* what) {
        ExpectClose(actual * actual, expected * expected, what);
    };
    expectSquareClose(got.netWinSD, expected.netWinSD, "netWinSD");
    expectSquareClose(got.standardErrors.averageWin, expected.standardErrors.averageWin, "SE averageWin");
    expectSquareClose(got.standardErrors.lostPercent, expected.standardErrors.lostPercent, "SE lostPercent");
    expectSquareClose(got.standardErrors.inRangePercent, expected.standardErrors.inRangePercent, "SE inRangePercent");
    expectSquareClose(got.standardErrors.newBetPercent, expected.standardErrors.newBetPercent, "SE newBetPercent");
    expectSquareClose(got.offerStandardErrors.profitPercent, expected.offerStandardErrors.profitPercent, "SE profit");
    expectSquareClose(got.offerStandardErrors.cappedPercent, expected.offerStandardErrors.cappedPercent, "SE capped");
}

// deposit, bonus, WR on the bonus only, bet and the range; gap 1, no switch, 1000 players.
SimParams Short(std::uint32_t deposit, std::uint32_t bonus, std::uint32_t wagerMultiple, std::uint32_t bet,
                std::uint32_t rangeStart, std::uint32_t rangeEnd) {
    SimParams p;
    p.bet = bet;
    p.histogramGap = 1;
    p.newBet = -1;
    p.newBetBalance = -1;
    p.bonus = bonus;
    p.deposit = deposit;
    p.wagerMultiple = wagerMultiple;
    p.rangeStart = rangeStart;
    p.rangeEnd = rangeEnd;
    p.wagerOnDeposit = 0;
    p.wagerOnBonus = 1;
    p.simulationCount = 1000;
    return p;
}

SimParams WithSwitch(SimParams p, std::int32_t newBet, std::int32_t onBalance) {
    p.newBet = newBet;
    p.newBetBalance = onBalance;
    return p;
}

SimParams Sticky(SimParams p) {
    p.stickyBonus = 1;
    return p;
}

SimParams WithGap(SimParams p, std::uint32_t gap) {
    p.histogramGap = gap;
    return p;
}

struct Case {
    const char* name;
    const char* game;
    SimParams params;
    OfferTerms terms = {};
};

bool Playable(const RunInputs& inputs) {
    if (const auto refusal = sim::CheckTerms(inputs)) {
        ADD_FAILURE() << refusal->reason;
        return false;
    }
    if (const auto refusal = CheckExact(inputs)) {
        ADD_FAILURE() << refusal->reason;
        return false;
    }
    return true;
}

TEST(PaytableExact, MatchesEveryOutcomePathOfShortRuns) {
    const Case cases[] = {
        // 6 rounds from $5 at $1.
        {"coin", "coin", Short(3, 2, 3, 1, 2, 6)},
        {"coin_gap_zero", "coin", WithGap(Short(3, 2, 3, 1, 0, 100), 0)},
        {"fractions", "fractions", Short(4, 2, 3, 1, 4, 7)},
        {"fractions_sticky", "fractions", Sticky(Short(3, 3, 2, 1, 3, 8))},
        {"fractions_cap", "fractions", Short(4, 2, 3, 1, 0, 5), {.maxCashout = 6}},
        {"fractions_sticky_cap_below_deposit", "fractions", Sticky(Short(5, 3, 2, 1, 0, 9)), {.maxCashout = 4}},
        // The jackpot plays 2 draws of 2^30, not the table's 2.5: its $999 shows in every dollar figure.
        {"halfways", "halfways", WithGap(Short(4, 3, 2, 1, 0, 8), 3)},
        {"three", "three", Short(2, 2, 2, 1, 1, 4)},
        // Switch up: from $6 at $1 for 6 rounds, to $2 at $8 or more.
        {"switch_up", "three", WithSwitch(Short(3, 3, 2, 1, 5, 12), 2, 8)},
        {"switch_up_fractions", "fractions", WithSwitch(Short(3, 3, 2, 1, 5, 12), 2, 7)},
        // Switch down: from $8 at $2, to $5 at $5 or less; a round end on $4 is not covered.
        {"switch_down_uncovered", "fractions", WithSwitch(Short(4, 4, 3, 2, 4, 6), 5, 5)},
        // Switch down on the start, to a smaller bet: the rounds grow.
        {"switch_down_at_start", "coin", WithSwitch(Short(2, 2, 5, 2, 0, 10), 1, 4)},
        // A lost round from $4 at $3 leaves $1: below the bet, but at or below $2 and covering the new bet
        // of $1, so the player switches and plays 9 more rounds at $1 instead of ending lost.
        {"switch_down_below_old_bet", "three", WithSwitch(Short(2, 2, 6, 3, 0, 20), 1, 2)},
        // The same in the only round: the player ends on $1 at a bet of $1, and keeps it.
        {"switch_down_below_old_bet_last_round", "three", WithSwitch(Short(1, 3, 1, 3, 0, 20), 1, 2)},
        {"switch_sticky_cap", "fractions", Sticky(WithSwitch(Short(3, 3, 2, 1, 2, 9), 2, 7)), {.maxCashout = 5}},
        // A part contribution doubles the rounds.
        {"contribution", "three", Short(2, 2, 1, 1, 0, 3), {.contributionPercent = 50}},
        // No rounds: a start below the bet, and a WR of 0.
        {"start_below_bet", "coin", Short(1, 1, 3, 3, 0, 2)},
        {"wr_zero", "fractions", Short(4, 2, 0, 1, 6, 6)},
        // Bets of $1000: cents past the dollars of the range and the gap.
        {"large_bet", "coin", WithGap(Short(3000, 2000, 4, 1000, 4000, 8000), 700)},
        // A start of $8e9, past 32 bits of dollars: nothing wraps.
        {"start_past_32_bits", "coin",
         WithGap(Short(4'000'000'000u, 4'000'000'000u, 1, 500'000'000u, 0, 4'294'967'295u), 4'294'967'295u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
        if (!Playable(inputs)) continue;
        ExpectFigures(ComputeExact(inputs), BruteForce(inputs));
    }
}

TEST(PaytableExact, WithoutPlayersGivesWhatTheRunGives) {
    for (const std::int32_t count : {0, -1, -7}) {
        SCOPED_TRACE(count);
        SimParams p = Short(10, 10, 2, 1, 0, 100);
        p.simulationCount = count;
        const RunInputs inputs{p, {}, GameNamed("fractions")};
        if (!Playable(inputs)) continue;
        const ExactResults e = ComputeExact(inputs);
        SimResults run;
        sim::PrepareRun(inputs, run);
        engine::RunSimulations({.inputs = inputs, .seed = 1}, run);
        EXPECT_TRUE(test::SameBits(e.averageWin, run.averageWin)) << e.averageWin;
        EXPECT_TRUE(test::SameBits(e.lostPercent, run.lostPercent)) << e.lostPercent;
        EXPECT_TRUE(test::SameBits(e.inRangePercent, run.inRangePercent)) << e.inRangePercent;
        EXPECT_TRUE(test::SameBits(e.newBetPercent, run.newBetPercent)) << e.newBetPercent;
        EXPECT_TRUE(test::SameBits(e.histogramPercent[0], run.histogram[0] / static_cast<double>(count) * 100.0));
        EXPECT_TRUE(std::isnan(e.standardErrors.averageWin));
    }
}

// ---- The hitting-time theorem ----

// P(bust by `rounds`) for a $1 bet from `start` dollars, when every loss is the whole stake and every
// other outcome returns whole dollars: the walk steps down by at most 1, so the first visit to -start
// comes at round n with chance (start / n) P(S_n = -start), S_n the free walk's sum after n rounds.
double BustByHittingTime(const Game& game, std::int64_t start, std::int64_t rounds) {
    const std::vector<double> played = Played(game);
    // Sums from -rounds up to the highest from which -start can still be reached: -start + rounds.
    const std::int64_t low = -rounds;
    const std::int64_t high = rounds - start;
    std::vector<double> sums(static_cast<std::size_t>(high - low + 1), 0.0);
    sums[static_cast<std::size_t>(-low)] = 1.0;
    double bust = 0.0;
    for (std::int64_t n = 1; n <= rounds; ++n) {
        std::vector<double> next(sums.size(), 0.0);
        for (std::int64_t s = low; s <= high; ++s) {
            const double here = sums[static_cast<std::size_t>(s - low)];
            if (here == 0.0) continue;
            for (std::size_t k = 0; k < played.size(); ++k) {
                const std::int64_t to = s + game.outcomes[k].returnsCents / 100 - 1;
                if (to > high) continue;  // too far up to come back in time
                next[static_cast<std::size_t>(to - low)] += here * played[k];
            }
        }
        sums = std::move(next);
        if (n >= start) {
            bust += static_cast<double>(start) / static_cast<double>(n) * sums[static_cast<std::size_t>(-start - low)];
        }
    }
    return bust;
}

TEST(PaytableExact, BustChanceFollowsTheHittingTimeTheorem) {
    struct TheoremCase {
        const char* name;
        const char* game;
        std::uint32_t start;
        std::uint32_t wagerMultiple;  // on the deposit: start x WR rounds
    };
    const TheoremCase cases[] = {
        {"straight_up_400_rounds", "roulette-eu-straight", 10, 40},
        {"straight_up_us_from_1", "roulette-us-straight", 1, 300},
        {"dozen_200_rounds", "roulette-eu-dozen", 8, 25},
        {"three_300_rounds", "three", 5, 60},
    };
    for (const TheoremCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams p = Short(c.start, 0, c.wagerMultiple, 1, 0, 0);
        p.wagerOnDeposit = 1;
        const RunInputs inputs{p, {}, GameNamed(c.game)};
        for (const sim::Outcome& outcome : inputs.game.outcomes) ASSERT_EQ(outcome.returnsCents % 100, 0);
        if (!Playable(inputs)) continue;
        const ExactResults e = ComputeExact(inputs);
        ASSERT_EQ(e.rounds, static_cast<std::int32_t>(c.start * c.wagerMultiple));
        EXPECT_NEAR(e.lostPercent, 100.0 * BustByHittingTime(inputs.game, c.start, e.rounds), 1e-10);
    }
}

// ---- Wald's identity ----

TEST(PaytableExact, MeanFinalBalanceFollowsWaldsIdentity) {
    // Every round takes (1 - return) x its bet from the balance on average, however the player stops
    // or switches: E[final] = start - (1 - return) x E[wagered]. The sticky bonus and the cap come after.
    const auto offer = [](std::uint32_t wagerMultiple, std::uint32_t bet) {
        SimParams p = Short(100, 100, wagerMultiple, bet, 0, 100);
        p.wagerOnDeposit = 1;
        p.histogramGap = 25;
        return p;
    };
    const Case cases[] = {
        {"video_poker", "jacks-or-better-9-6", offer(5, 1)},
        {"slot_switch_down", "slot-example-jackpot", WithSwitch(offer(3, 2), 1, 150)},
        {"roulette_switch_up_sticky_cap",
         "roulette-us-red",
         Sticky(WithSwitch(offer(4, 2), 5, 260)),
         {.contributionPercent = 50, .maxCashout = 150}},
        {"bonus_poker_switch_up", "bonus-poker-8-5", WithSwitch(offer(2, 1), 3, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
        if (!Playable(inputs)) continue;
        const ExactResults e = ComputeExact(inputs);
        const double edge = 1.0 - PlayedReturn(inputs.game);
        const double start = static_cast<double>(c.params.deposit) + c.params.bonus;
        EXPECT_GT(e.averageWagered, 100.0);
        ExpectClose(e.averageFinalBalance, start - edge * e.averageWagered, "averageFinalBalance", 1e-9);
        ExpectClose(e.wageringCost, edge * e.averageWagered, "wageringCost", 1e-9);
    }
}

// ---- Seeded runs ----

TEST(PaytableExact, SeededRunsAgreeWithinFourStandardErrors) {
    const auto offer = [](std::uint32_t wagerMultiple, std::uint32_t bet) {
        SimParams p = Short(100, 50, wagerMultiple, bet, 100, 250);
        p.wagerOnDeposit = 1;
        p.histogramGap = 25;
        p.simulationCount = 20000;
        return p;
    };
    struct SeededCase {
        const char* name;
        const char* game;
        SimParams params;
        OfferTerms terms;
        std::uint32_t seed;
    };
    const SeededCase cases[] = {
        {"video_poker_switch_down", "jacks-or-better-9-6", WithSwitch(offer(2, 2), 1, 120), {}, 20261216},
        {"slot_sticky_cap", "slot-example-steady", Sticky(offer(2, 1)), {.maxCashout = 120}, 77},
        {"dozen_switch_up", "roulette-eu-dozen", WithSwitch(offer(2, 1), 3, 200), {}, 4242},
    };
    for (const SeededCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
        if (!Playable(inputs)) continue;
        const ExactResults e = ComputeExact(inputs);
        SimResults r;
        sim::PrepareRun(inputs, r);
        const engine::RunStats stats = engine::RunSimulations({.inputs = inputs, .seed = c.seed}, r);
        const double n = c.params.simulationCount;
        const auto within = [](double run, double exact, double error, const char* what) {
            EXPECT_LE(std::abs(run - exact), 4.0 * error) << what << ": run " << run << ", exact " << exact;
        };
        EXPECT_EQ(r.rounds, e.rounds);
        within(r.averageWin, e.averageWin, e.standardErrors.averageWin, "averageWin");
        within(r.lostPercent, e.lostPercent, e.standardErrors.lostPercent, "lostPercent");
        within(r.inRangePercent, e.inRangePercent, e.standardErrors.inRangePercent, "inRangePercent");
        within(r.newBetPercent, e.newBetPercent, e.standardErrors.newBetPercent, "newBetPercent");
        within(static_cast<double>(stats.profitCount) / n * 100.0, e.profitPercent, e.offerStandardErrors.profitPercent,
               "profitPercent");
        within(static_cast<double>(stats.cappedCount) / n * 100.0, e.cappedPercent, e.offerStandardErrors.cappedPercent,
               "cappedPercent");
        EXPECT_GT(e.standardErrors.averageWin, 0.0);
        EXPECT_GT(e.standardErrors.lostPercent, 0.0);
    }
}

}  // namespace
}  // namespace dravolin::exact
