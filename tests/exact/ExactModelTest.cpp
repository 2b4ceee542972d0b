/*
 * Checks the exact model of a run against a brute force that plays one player along every win/lose
 * path, and against other ways of getting the same figures. PathEnumerator walks each path with
 * 32-bit wrapping sums and the bet switch. Summarise folds one group's leaves into shares, a mean,
 * a variance and cash outcomes. BruteForce mixes the one or two halfway groups by head count into
 * ExactResults, taking percentiles with Quantile. The other tests check the wagering identity, the
 * halfway mixing, runs without players, seeded engine runs within four standard errors, and which
 * inputs CheckExact refuses.
 */
#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "engine/StandardErrors.h"
#include "exact/ExactModel.h"
#include "sim/RunRules.h"
#include "sim/TermsCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace dravolin::sim {
namespace {

using namespace dravolin::engine;
using namespace dravolin::exact;

// The parameter fields are unsigned, so negative inputs are written as their 32-bit two's
// complement bits; this is 2^32 - 3.
constexpr std::uint32_t kMinusThree = 4'294'967'293u;  // -3 read as signed
// 2^32 - 1, which reads as -1 when cast to a signed 32-bit value.
constexpr std::uint32_t kMinusOne = 4'294'967'295u;
// 2^31, which reads as INT32_MIN; as a range start it lets the range take in every negative
// balance.
constexpr std::uint32_t kInt32MinBits = 2'147'483'648u;

// The final balances of every win/lose path of one halfway group, with their probabilities.
struct Leaf {
    // Final balance as a signed 32-bit value; zero or below means the player stopped, possibly
    // after a wrap.
    std::int32_t balance;
    // True once the path has hit the switch balance and moved to the new bet.
    bool switched;
    // Product of the per-round chances along the path; the leaves of one walk sum to 1.
    double probability;
    // Rounds played at the first bet, including the round that reached the switch balance.
    std::int32_t roundsAtBet;
    // Rounds played at the new bet after the switch; 0 on paths that never switched.
    std::int32_t roundsAtNewBet;
};

// One player played along every path of win/lose outcomes, by the run's rules written out
// afresh: 32-bit wrapping sums, signed comparisons, the bet switch and its further rounds.
class PathEnumerator {
public:
    // Holds p by reference, so the parameters must outlive the enumerator; win is the chance of
    // one won round.
    PathEnumerator(const SimParams& p, std::int32_t rounds, double win) : m_p(p), m_rounds(rounds), m_win(win) {}

    // Clears first so that a second call does not append to the first call's leaves.
    std::vector<Leaf> Leaves() {
        m_leaves.clear();
        // deposit + bonus is summed unsigned and then read as signed, so a start past INT32_MAX
        // becomes negative and gives a single zero-round leaf.
        const auto start = static_cast<std::int32_t>(m_p.deposit + m_p.bonus);
        // The walk starts at round 0, unswitched, with the group's round count as its limit and
        // certainty as its probability.
        Walk(start, m_p.bet, false, 0, m_rounds, 1.0, 0);
        return m_leaves;
    }

private:
    // Recursion depth is the round limit, and each round can double the leaves, which is why the
    // small runs keep to about 16 rounds.
    void Walk(std::int32_t balance, std::uint32_t bet, bool switched, std::int32_t j, std::int32_t limit,
              double probability, std::int32_t switchedAt) {
        // The stop test comes before any play, so a non-positive start or a limit already reached
        // ends the path with no further round.
        if (balance <= 0 || j >= limit) {
            // Example: a switch reached in round 3 sets switchedAt 4; a path ending at j = 10
            // records 4 rounds at the bet and 6 at the new bet.
            const std::int32_t atBet = switched ? switchedAt : j;
            m_leaves.push_back({balance, switched, probability, atBet, j - atBet});
            return;
        }
        // Win before loss, each branch weighted by its own chance.
        for (const bool won : {true, false}) {
            const double chance = won ? m_win : 1.0 - m_win;
            if (chance == 0.0) continue;  // keeps certain games to their single path
            // The sum is done on unsigned bits so that it wraps without signed overflow;
            // 2,147,483,647 + 1 gives bits that read as INT32_MIN and end the player.
            const std::uint32_t bits = static_cast<std::uint32_t>(balance);
            const auto next = static_cast<std::int32_t>(won ? bits + bet : bits - bet);
            std::uint32_t nextBet = bet;
            bool nextSwitched = switched;
            std::int32_t nextLimit = limit;
            std::int32_t nextSwitchedAt = switchedAt;
            // Both switch inputs must be positive as signed values. Only the first exact landing
            // on newBetBalance counts, so stepping over it does nothing. The balance there must
            // also cover the new bet.
            if (m_p.newBetBalance > 0 && m_p.newBet > 0 && !switched && next == m_p.newBetBalance &&
                next >= m_p.newBet) {
                nextSwitched = true;
                // The round that reached the switch balance still counts at the old bet, so
                // new-bet rounds are counted from j + 1.
                nextSwitchedAt = j + 1;
                nextBet = static_cast<std::uint32_t>(m_p.newBet);
                // Rounds left at the old bet are turned into new-bet rounds at equal stake, in
                // unsigned 32-bit so the product may wrap. Example: rounds 5, bet 2, new bet 1, j
                // = 0 gives (5 - 0 - 1) x 2 / 1 = 8. It uses m_rounds, the group's own count, not
                // the current limit.
                const std::uint32_t further =
                    (static_cast<std::uint32_t>(m_rounds) - static_cast<std::uint32_t>(j) - 1u) * m_p.bet /
                    static_cast<std::uint32_t>(m_p.newBet);
                // The new limit is read as signed, so a wrapped sum such as 1 + 2.4e9 goes
                // negative and the next call stops at once.
                nextLimit = static_cast<std::int32_t>(static_cast<std::uint32_t>(j) + 1u + further);
            }
            // Each branch carries its own copies of bet, limit and switch state, so sibling paths
            // never affect one another.
            Walk(next, nextBet, nextSwitched, j + 1, nextLimit, probability * chance, nextSwitchedAt);
        }
    }

    // Only the parameters are referenced; m_leaves is filled by Walk and copied out by Leaves.
    const SimParams& m_p;
    std::int32_t m_rounds;
    double m_win;
    std::vector<Leaf> m_leaves;
};

// A group's figures from its leaves; shares are fractions.
struct GroupFigures {
    // lost, inRange and switched are probability shares within the group; mean and variance are of
    // the cash kept after the cap.
    double lost = 0, inRange = 0, switched = 0, mean = 0, variance = 0;
    // Probability of each histogram bucket, counting only positive final balances.
    std::array<double, kHistogramBuckets> buckets{};
    // profit is the share keeping more than the deposit, capped the share the cap cut, and wagered
    // and balance are expectations.
    double profit = 0, capped = 0, wagered = 0, balance = 0;
    // One entry per leaf, so groups can later be merged for the percentiles.
    std::vector<std::pair<double, double>> cash;  // cash kept, probability
};

// Two passes over the leaves: the first adds up shares and the mean, and the second needs that
// mean for the variance.
GroupFigures Summarise(const SimParams& p, const OfferTerms& terms, const std::vector<Leaf>& leaves) {
    // Cash before the cap. A sticky bonus is taken off the balance, and a balance at or below it
    // leaves nothing. Example: bonus 4, balance 6 gives 2, and balance 4 gives 0. Negative
    // balances give 0.
    const auto uncapped = [&](std::int32_t balance) -> double {
        if (p.stickyBonus != 0) {
            if (balance <= static_cast<std::int32_t>(p.bonus)) return 0.0;
            // The subtraction is done on unsigned bits, like the run's own sums, then read as
            // signed.
            balance = static_cast<std::int32_t>(static_cast<std::uint32_t>(balance) - p.bonus);
        }
        return balance > 0 ? balance : 0.0;
    };
    // A maxCashout of 0 means no cap. Example: cap 9 turns cash 12 into 9 and leaves 7 as it is.
    const auto kept = [&](std::int32_t balance) {
        const double cash = uncapped(balance);
        return terms.maxCashout != 0 && cash > terms.maxCashout ? double(terms.maxCashout) : cash;
    };
    GroupFigures g;
    for (const Leaf& leaf : leaves) {
        const double cash = kept(leaf.balance);
        // A leaf counts as capped only when the cap changed its cash.
        if (cash != uncapped(leaf.balance)) g.capped += leaf.probability;
        // Profit compares kept cash against the deposit, so a capped balance can fall out of it.
        if (cash > p.deposit) g.profit += leaf.probability;
        // A switch always sets roundsAtNewBet to at least 0, and the guard keeps an unused or
        // negative newBet from adding anything. Example: bet 1 for 4 rounds, then 2 for 6, gives 4
        // + 12 = 16.
        g.wagered += leaf.probability * (double(p.bet) * leaf.roundsAtBet +
                                         double(leaf.roundsAtNewBet > 0 ? p.newBet : 0) * leaf.roundsAtNewBet);
        // Uses the raw balance, which may be negative after a wrap, not the cash kept.
        g.balance += leaf.probability * leaf.balance;
        g.cash.emplace_back(cash, leaf.probability);
        // Lost means no cash kept, which includes sticky balances at or below the bonus, not only
        // balances at zero.
        if (cash == 0.0) g.lost += leaf.probability;
        // Both ends are read as signed, so a start of kMinusThree takes in a final balance of -3.
        if (static_cast<std::int32_t>(p.rangeStart) <= leaf.balance &&
            leaf.balance <= static_cast<std::int32_t>(p.rangeEnd)) {
            g.inRange += leaf.probability;
        }
        if (leaf.switched) g.switched += leaf.probability;
        if (leaf.balance > 0) {
            // top = 39 x gap is computed unsigned and read signed. A gap of 0 gives top 0, and
            // 2^31 wraps top to INT32_MIN. In both cases every positive balance goes to bucket 38
            // and the division is never reached.
            const auto top = static_cast<std::int32_t>(39u * p.histogramGap);
            const std::size_t bucket =
                leaf.balance > top ? 38 : (static_cast<std::uint32_t>(leaf.balance) - 1u) / p.histogramGap;
            g.buckets[bucket] += leaf.probability;
        }
        g.mean += leaf.probability * cash;
    }
    for (const Leaf& leaf : leaves) {
        // Spread of the kept cash about this group's mean, not the mean of all players.
        g.variance += leaf.probability * (kept(leaf.balance) - g.mean) * (kept(leaf.balance) - g.mean);
    }
    return g;
}

// The smallest x with P(X <= x) >= q, by sorting every outcome.
double Quantile(std::vector<std::pair<double, double>> outcomes, double q) {
    // Sorting by value (then probability) puts equal cash values side by side, so their
    // probabilities add up before the test.
    std::sort(outcomes.begin(), outcomes.end());
    double below = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        below += outcomes[i].second;
        // A value can only be returned after its last entry, so ties count as one outcome.
        // Example: 0 with 0.5 and 4 with 0.5 give 0 at q = 0.5.
        const bool lastOfValue = i + 1 == outcomes.size() || outcomes[i + 1].first != outcomes[i].first;
        // The 1e-12 slack absorbs rounding in the summed probabilities, which could leave a total
        // just under q.
        if (lastOfValue && below >= q - 1e-12) return outcomes[i].first;
    }
    // Reached only when rounding keeps the running total below q; the largest value is then the
    // answer.
    return outcomes.back().first;
}

// Everything the exact model reports, derived from brute-force groups.
ExactResults BruteForce(const SimParams& p, const OfferTerms& terms = kNoTerms) {
    // PrepareRun works out the round count and the win probability for these inputs, the same way
    // a run does.
    SimResults prepared;
    PrepareRun({p, terms}, prepared);
    // The win chance per round is the threshold over 32768, as the game draws it.
    const double win = WinThreshold(prepared.winProbability) / 32768.0;
    const std::int32_t n = p.simulationCount;
    // Integer division puts the odd player in the second group: 7 players give 3 and 4.
    const std::int32_t firstHalf = n / 2;
    struct Weighted {
        double players;
        GroupFigures figures;
    };
    std::vector<Weighted> groups;
    // Past 50 rounds, the first n/2 players play the prepared rounds and the rest play one more,
    // each group enumerated on its own.
    if (prepared.rounds > 50) {
        groups.push_back({double(firstHalf), Summarise(p, terms, PathEnumerator(p, prepared.rounds, win).Leaves())});
        groups.push_back(
            {double(n - firstHalf), Summarise(p, terms, PathEnumerator(p, prepared.rounds + 1, win).Leaves())});
    } else {
        // At 50 rounds or fewer, every player plays the same count.
        groups.push_back({double(n), Summarise(p, terms, PathEnumerator(p, prepared.rounds, win).Leaves())});
    }
    ExactResults e;
    double mean = 0;
    // The overall mean is the head-count-weighted mean of the group means.
    for (const Weighted& g : groups) mean += g.players * g.figures.mean / n;
    double variance = 0, meanSpread = 0, lostSpread = 0, rangeSpread = 0, switchSpread = 0;
    for (const Weighted& g : groups) {
        const GroupFigures& f = g.figures;
        e.lostPercent += g.players * f.lost / n * 100;
        e.inRangePercent += g.players * f.inRange / n * 100;
        e.newBetPercent += g.players * f.switched / n * 100;
        for (int k = 0; k < kHistogramBuckets; ++k) e.histogramPercent[k] += g.players * f.buckets[k] / n * 100;
        // Law of total variance: each group's own variance plus the spread of its mean about the
        // overall mean.
        variance += g.players / n * (f.variance + (f.mean - mean) * (f.mean - mean));
        // Standard error of a mean over n players drawn as fixed group counts: sqrt(sum of n_g x
        // var_g) / n.
        meanSpread += g.players * f.variance;
        // Each share is a yes/no figure per player, so a group adds n_g x p(1 - p).
        lostSpread += g.players * f.lost * (1 - f.lost);
        rangeSpread += g.players * f.inRange * (1 - f.inRange);
        switchSpread += g.players * f.switched * (1 - f.switched);
    }
    std::vector<std::pair<double, double>> netWins;
    for (const Weighted& g : groups) {
        const GroupFigures& f = g.figures;
        e.profitPercent += g.players * f.profit / n * 100;
        e.cappedPercent += g.players * f.capped / n * 100;
        e.averageWagered += g.players * f.wagered / n;
        e.averageFinalBalance += g.players * f.balance / n;
        for (const auto& [cash, probability] : f.cash)
            netWins.emplace_back(cash - p.deposit, g.players / n * probability);
    }
    // Percentiles 10, 25, 50, 75 and 90 of the net win.
    e.netWinPercentiles = {Quantile(netWins, 0.10), Quantile(netWins, 0.25), Quantile(netWins, 0.50),
                           Quantile(netWins, 0.75), Quantile(netWins, 0.90)};
    // Each unit bet loses 1 with chance 1 - p and wins 1 with chance p, so the house expects (1 -
    // 2p) per unit wagered.
    e.wageringCost = (1 - 2 * win) * e.averageWagered;
    // Based on the kept cash, so cap and sticky bonus both lower the average win.
    e.averageWin = mean - p.deposit;
    e.netWinSD = std::sqrt(variance);
    // Standard error of the average win in money, and of the three shares in percentage points.
    e.standardErrors = {std::sqrt(meanSpread) / n, 100 * std::sqrt(lostSpread) / n, 100 * std::sqrt(rangeSpread) / n,
                        100 * std::sqrt(switchSpread) / n};
    return e;
}

void ExpectClose(double actual, double expected, const char* what) {
    // Relative tolerance of 1e-11 for values above 1, absolute below that, since both sides sum
    // the same probabilities in different orders.
    EXPECT_NEAR(actual, expected, 1e-11 * std::max(1.0, std::abs(expected))) << what;
}

struct Case {
    const char* name;
    // A single case; terms are added separately where a test needs them.
    SimParams params;
};

// At most 16 rounds for any player, unless the game is certain and has a single path.
const Case kSmallRuns[] = {
    {"fair_game",
     {.bet = 1,
      .histogramGap = 2,
      .newBet = -1,
      .newBetBalance = -1,
      .houseEdge = 0.0,
      .bonus = 3,
      .deposit = 5,
      .wagerMultiple = 1,
      .rangeStart = 3,
      .rangeEnd = 9,
      .wagerOnDeposit = 1,
      .wagerOnBonus = 1,
      .simulationCount = 1000}},
    {"house_edge",
     {.bet = 1,
      .histogramGap = 1,
      .newBet = -1,
      .newBetBalance = -1,
      .houseEdge = 2.7,
      .bonus = 2,
      .deposit = 4,
      .wagerMultiple = 2,
      .rangeStart = 0,
      .rangeEnd = 4,
      .wagerOnDeposit = 1,
      .simulationCount = 7}},
    {"near_certain_win",
     {.bet = 2,
      .histogramGap = 3,
      .houseEdge = -99.99,
      .bonus = 0,
      .deposit = 5,
      .wagerMultiple = 6,
      .rangeStart = 20,
      .rangeEnd = 30,
      .wagerOnDeposit = 1,
      .simulationCount = 10}},
    {"bet_switch_up",
     {.bet = 1,
      .histogramGap = 2,
      .newBet = 2,
      .newBetBalance = 8,
      .houseEdge = 0.5,
      .deposit = 6,
      .wagerMultiple = 2,
      .rangeStart = 6,
      .rangeEnd = 12,
      .wagerOnDeposit = 1,
      .simulationCount = 100}},
    // F = (5 - j - 1) x 2 / 1: a switch after the first round leaves eight more.
    {"switch_to_smaller_bet",
     {.bet = 2,
      .histogramGap = 1,
      .newBet = 1,
      .newBetBalance = 8,
      .houseEdge = 1.0,
      .deposit = 10,
      .wagerMultiple = 1,
      .rangeStart = 8,
      .rangeEnd = 8,
      .wagerOnDeposit = 1,
      .simulationCount = 9}},
    // 8 is first reached in the last round: switched, with no round after it.
    {"switch_in_last_round",
     {.bet = 1,
      .histogramGap = 1,
      .newBet = 1,
      .newBetBalance = 8,
      .houseEdge = -20.0,
      .deposit = 4,
      .wagerMultiple = 1,
      .rangeStart = 8,
      .rangeEnd = 8,
      .wagerOnDeposit = 1,
      .simulationCount = 3}},
    {"switch_back_on_start",
     {.bet = 1,
      .histogramGap = 2,
      .newBet = 3,
      .newBetBalance = 6,
      .houseEdge = 0.0,
      .deposit = 6,
      .wagerMultiple = 2,
      .rangeStart = 6,
      .rangeEnd = 20,
      .wagerOnDeposit = 1,
      .simulationCount = 10}},
    {"switch_needs_balance_at_least_new_bet",
     {.bet = 1,
      .histogramGap = 2,
      .newBet = 5,
      .newBetBalance = 3,
      .houseEdge = 0.0,
      .deposit = 4,
      .wagerMultiple = 3,
      .wagerOnDeposit = 1,
      .simulationCount = 10}},
    // The switch after round 0 sets a round limit of 1 + 2.4e9, which wraps: no further round.
    {"switch_limit_wraps",
     {.bet = 1'200'000'000,
      .histogramGap = 25,
      .newBet = 1,
      .newBetBalance = 600'000'000,
      .houseEdge = 0.5,
      .deposit = 1'800'000'000,
      .wagerMultiple = 2,
      .rangeStart = kInt32MinBits,
      .rangeEnd = 0,
      .wagerOnDeposit = 1,
      .simulationCount = 4}},
    {"sticky_range_histogram",
     {.bet = 1,
      .histogramGap = 3,
      .houseEdge = 2.7,
      .bonus = 4,
      .deposit = 3,
      .wagerMultiple = 2,
      .rangeStart = 2,
      .rangeEnd = 6,
      .wagerOnDeposit = 1,
      .wagerOnBonus = 1,
      .stickyBonus = 1,
      .simulationCount = 50}},
    {"sticky_with_switch",
     {.bet = 1,
      .histogramGap = 2,
      .newBet = 2,
      .newBetBalance = 9,
      .houseEdge = -5.0,
      .bonus = 5,
      .deposit = 2,
      .wagerMultiple = 2,
      .rangeEnd = 100,
      .wagerOnDeposit = 1,
      .wagerOnBonus = 1,
      .stickyBonus = 1,
      .simulationCount = 11}},
    {"gap_zero",
     {.bet = 1,
      .histogramGap = 0,
      .houseEdge = 0.5,
      .deposit = 3,
      .wagerMultiple = 4,
      .wagerOnDeposit = 1,
      .simulationCount = 5}},
    {"gap_one_top_bucket",
     {.bet = 1,
      .histogramGap = 1,
      .houseEdge = 0.0,
      .bonus = 8,
      .deposit = 28,
      .wagerMultiple = 1,
      .wagerOnBonus = 1,
      .simulationCount = 5}},
    // 11 at bet 7: 4, then -3 ends the player; a range from -3 holds it.
    {"negative_stop",
     {.bet = 7,
      .histogramGap = 5,
      .houseEdge = 10.0,
      .deposit = 11,
      .wagerMultiple = 4,
      .rangeStart = kMinusThree,
      .rangeEnd = 0,
      .wagerOnDeposit = 1,
      .simulationCount = 20}},
    {"bet_zero",
     {.bet = 0,
      .histogramGap = 25,
      .houseEdge = 0.5,
      .bonus = 100,
      .deposit = 100,
      .wagerMultiple = 30,
      .rangeEnd = 200,
      .wagerOnDeposit = 1,
      .wagerOnBonus = 1,
      .simulationCount = 5}},
    {"start_not_positive",
     {.bet = 1,
      .histogramGap = 25,
      .houseEdge = 0.5,
      .deposit = kMinusOne,
      .wagerMultiple = 5,
      .rangeStart = kMinusOne,
      .rangeEnd = 5,
      .wagerOnDeposit = 1,
      .simulationCount = 5}},
    // Two wins past 2,147,483,647 wrap the 32-bit balance negative, which ends the player.
    {"wraps_above_int32_max",
     {.bet = 1,
      .histogramGap = 25,
      .houseEdge = 0.0,
      .bonus = 1,
      .deposit = 2'147'483'645,
      .wagerMultiple = 12,
      .rangeStart = kInt32MinBits,
      .rangeEnd = 0,
      .wagerOnBonus = 1,
      .simulationCount = 5}},
    // A bet of 3e9 moves the balance the other way: a won round wraps it negative.
    {"bet_above_int32_max",
     {.bet = 3'000'000'000u,
      .histogramGap = 100'000'000,
      .houseEdge = 0.5,
      .deposit = 100,
      .wagerMultiple = 30'000'000,
      .rangeStart = 0,
      .rangeEnd = 1'294'967'396,
      .wagerOnDeposit = 1,
      .simulationCount = 5}},
    {"gap_wraps",
     {.bet = 1,
      .histogramGap = 2'147'483'648u,
      .houseEdge = 0.5,
      .deposit = 5,
      .wagerMultiple = 3,
      .wagerOnDeposit = 1,
      .simulationCount = 5}},
    {"always_lose",
     {.bet = 3,
      .histogramGap = 25,
      .houseEdge = 200.0,
      .deposit = 20,
      .wagerMultiple = 100,
      .wagerOnDeposit = 1,
      .simulationCount = 5}},
    // 51 rounds are prepared: 3 of 7 players play 51 rounds, 4 play 52 (102 and 103 at the end).
    {"halfway_certain_win",
     {.bet = 1,
      .histogramGap = 4,
      .houseEdge = -200.0,
      .deposit = 51,
      .wagerMultiple = 1,
      .rangeStart = 102,
      .rangeEnd = 102,
      .wagerOnDeposit = 1,
      .simulationCount = 7}},
    // Switch after round 9 at 70: group one plays 50 / 3 = 16 more rounds, group two 17.
    {"halfway_certain_switch",
     {.bet = 1,
      .histogramGap = 4,
      .newBet = 3,
      .newBetBalance = 70,
      .houseEdge = -200.0,
      .deposit = 60,
      .wagerMultiple = 1,
      .rangeStart = 118,
      .rangeEnd = 118,
      .wagerOnDeposit = 1,
      .simulationCount = 9}},
    {"halfway_single_player",
     {.bet = 1,
      .histogramGap = 4,
      .houseEdge = -200.0,
      .deposit = 51,
      .wagerMultiple = 1,
      .rangeStart = 103,
      .rangeEnd = 103,
      .wagerOnDeposit = 1,
      .simulationCount = 1}},
};

const SimParams& SmallRun(std::string_view name) {
    // Compares the const char* name by content through string_view; callers pass only names that
    // appear in kSmallRuns.
    return std::find_if(std::begin(kSmallRuns), std::end(kSmallRuns), [&](const Case& c) { return c.name == name; })
        ->params;
}

TEST(ExactModel, MatchesEveryPathOfSmallRuns) {
    for (const Case& c : kSmallRuns) {
        SCOPED_TRACE(c.name);
        // CheckExact must accept the case first; ASSERT ends the whole test, not just this case.
        ASSERT_EQ(CheckExact({c.params}), std::nullopt);
        const ExactResults e = ComputeExact({c.params});
        const ExactResults b = BruteForce(c.params);
        ExpectClose(e.averageWin, b.averageWin, "averageWin");
        ExpectClose(e.lostPercent, b.lostPercent, "lostPercent");
        ExpectClose(e.inRangePercent, b.inRangePercent, "inRangePercent");
        ExpectClose(e.newBetPercent, b.newBetPercent, "newBetPercent");
        ExpectClose(e.netWinSD, b.netWinSD, "netWinSD");
        for (int k = 0; k < kHistogramBuckets; ++k) {
            SCOPED_TRACE(k);
            ExpectClose(e.histogramPercent[k], b.histogramPercent[k], "histogramPercent");
        }
        ExpectClose(e.standardErrors.averageWin, b.standardErrors.averageWin, "SE averageWin");
        ExpectClose(e.standardErrors.lostPercent, b.standardErrors.lostPercent, "SE lostPercent");
        ExpectClose(e.standardErrors.inRangePercent, b.standardErrors.inRangePercent, "SE inRange");
        ExpectClose(e.standardErrors.newBetPercent, b.standardErrors.newBetPercent, "SE newBet");
        // The exact model's dropped probability must be negligible, or its figures would not cover
        // every path.
        EXPECT_LT(e.droppedMass, 1e-20);
    }
}

void ExpectOfferFiguresMatch(const ExactResults& e, const ExactResults& b) {
    ExpectClose(e.averageWin, b.averageWin, "averageWin");
    ExpectClose(e.netWinSD, b.netWinSD, "netWinSD");
    ExpectClose(e.profitPercent, b.profitPercent, "profitPercent");
    ExpectClose(e.cappedPercent, b.cappedPercent, "cappedPercent");
    ExpectClose(e.averageWagered, b.averageWagered, "averageWagered");
    ExpectClose(e.wageringCost, b.wageringCost, "wageringCost");
    ExpectClose(e.averageFinalBalance, b.averageFinalBalance, "averageFinalBalance");
    // Compared exactly, since both sides pick their percentiles from the same discrete cash
    // values.
    EXPECT_EQ(e.netWinPercentiles, b.netWinPercentiles);
}

// The offer's figures of every small run, then of some under terms: a cap that cuts a few
// balances, one below the deposit, and contributions that multiply the rounds (to 16 at most).
TEST(ExactModel, MatchesEveryPathUnderOfferTerms) {
    // First with no terms, so the offer figures are checked on every small run.
    for (const Case& c : kSmallRuns) {
        SCOPED_TRACE(c.name);
        ExpectOfferFiguresMatch(ComputeExact({c.params}), BruteForce(c.params));
    }
    struct TermsCase {
        const char* run;
        OfferTerms terms;
    };
    const TermsCase cases[] = {
        {"fair_game", {.maxCashout = 9}},
        {"fair_game", {.maxCashout = 3}},
        {"house_edge", {.contributionPercent = 50, .maxCashout = 6}},
        {"bet_switch_up", {.contributionPercent = 80, .maxCashout = 10}},
        {"switch_to_smaller_bet", {.contributionPercent = 80}},
        {"sticky_with_switch", {.contributionPercent = 90, .maxCashout = 4}},
        {"sticky_range_histogram", {.maxCashout = 5}},
        {"negative_stop", {.contributionPercent = 99, .maxCashout = 12}},
    };
    for (const TermsCase& c : cases) {
        SCOPED_TRACE(std::string(c.run) + " contribution " + std::to_string(c.terms.contributionPercent) + " cap " +
                     std::to_string(c.terms.maxCashout));
        const SimParams& p = SmallRun(c.run);
        // The terms must pass their own check before CheckExact judges the run under them.
        ASSERT_EQ(CheckTerms({p, c.terms}), std::nullopt);
        ASSERT_EQ(CheckExact({p, c.terms}), std::nullopt);
        const ExactResults e = ComputeExact({p, c.terms});
        const ExactResults b = BruteForce(p, c.terms);
        ExpectOfferFiguresMatch(e, b);
        ExpectClose(e.lostPercent, b.lostPercent, "lostPercent");
        ExpectClose(e.inRangePercent, b.inRangePercent, "inRangePercent");
        ExpectClose(e.newBetPercent, b.newBetPercent, "newBetPercent");
    }
}

// Half of each bet counting doubles the rounds, so (limit - j - 1) x bet wraps past 2^32 and
// the rounds after a switch, F(j), rise again with j: 0 after the second round, 1 after the
// sixth. The switch balance is the start, and a win from it wraps the balance.
TEST(ExactModel, SwitchesWhoseFurtherRoundsWrapJoinInTheirPlace) {
    // Bonus, wager multiple and bet below are chosen so the products in the further-rounds formula
    // wrap.
    SimParams p = test::DefaultParams(9);
    p.deposit = 2'147'483'648u;
    p.bonus = 4'177'066'232u;  // -117,901,064 read signed: start 2,029,582,584
    p.stickyBonus = 1;
    p.wagerMultiple = 4'177'066'232u;
    p.bet = 569'964'554u;
    p.newBet = 2'029'582'372;
    p.newBetBalance = 2'029'582'584;
    const OfferTerms terms{.contributionPercent = 50};
    // The terms must be accepted before the run is computed under them.
    ASSERT_EQ(CheckTerms({p, terms}), std::nullopt);
    const ExactResults e = ComputeExact({p, terms});
    // Twelve prepared rounds keep the brute-force paths few.
    ASSERT_EQ(e.rounds, 12);
    const ExactResults b = BruteForce(p, terms);
    ExpectClose(e.averageWin, b.averageWin, "averageWin");
    ExpectClose(e.lostPercent, b.lostPercent, "lostPercent");
    ExpectClose(e.newBetPercent, b.newBetPercent, "newBetPercent");
    ExpectClose(e.averageWagered, b.averageWagered, "averageWagered");
}

// What players bet is what the house takes, on average, at its edge: with p = T/32768,
// E[final balance] = start - (1 - 2p) x wagered, whatever stops the players.
TEST(ExactModel, WageringCostIsWhatTheBalanceLoses) {
    SimParams sticky = test::DefaultParams();
    sticky.stickyBonus = 1;
    sticky.newBet = 5;
    sticky.newBetBalance = 300;
    SimParams down = test::DefaultParams();
    down.houseEdge = 5.0;
    down.bet = 10;
    down.newBet = 1;
    down.newBetBalance = 300;
    SimParams generous = test::DefaultParams();
    generous.houseEdge = -2.0;
    generous.bet = 3;
    SimParams bigBonus = test::DefaultParams();
    bigBonus.bonus = 1000;
    bigBonus.wagerMultiple = 40;
    bigBonus.newBet = 2;
    bigBonus.newBetBalance = 1200;
    struct Case {
        const char* name;
        SimParams params;
        OfferTerms terms;
    };
    // Kinds of runs that could break the identity: switches up and down, a player edge, a large
    // bonus, and a cap with contribution.
    const Case cases[] = {
        {"defaults", test::DefaultParams(), kNoTerms},
        {"sticky_switch_up", sticky, kNoTerms},
        {"switch_down", down, kNoTerms},
        {"player_edge", generous, kNoTerms},
        {"big_bonus_switch", bigBonus, kNoTerms},
        {"contribution_and_cap", test::DefaultParams(), {.contributionPercent = 20, .maxCashout = 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExactResults e = ComputeExact({c.params, c.terms});
        const double start = c.params.deposit + c.params.bonus;
        // The identity uses the raw final balance, so it holds whatever the cap does to cash; the
        // tolerance is relative to the start.
        EXPECT_NEAR(e.averageFinalBalance, start - e.wageringCost, 1e-9 * start);
        // Every case must wager something, so the identity is not met trivially by zero.
        EXPECT_GT(e.averageWagered, 0.0);
    }
}

TEST(ExactModel, NamesItsGameAndRounds) {
    const ExactResults e = ComputeExact({test::DefaultParams()});
    // The exact model reports the threshold it used and the probability as that threshold over
    // 32768 exactly.
    EXPECT_EQ(e.winThreshold, 16302);
    EXPECT_EQ(e.winProbability, 16302.0 / 32768.0);
    EXPECT_EQ(e.rounds, 6000);
}

TEST(ExactModel, HalfwayCertainRunsLandWhereTheGroupsEnd) {
    // Guards the brute force itself on the two certain halfway cases.
    const ExactResults win = ComputeExact({SmallRun("halfway_certain_win")});
    // Certain wins: the 3 first-group players end on 51 + 51 = 102, the only balance in range.
    EXPECT_DOUBLE_EQ(win.inRangePercent, 3.0 / 7.0 * 100.0);
    EXPECT_DOUBLE_EQ(win.averageWin, (3 * 102.0 + 4 * 103.0) / 7 - 51);
    const ExactResults switched = ComputeExact({SmallRun("halfway_certain_switch")});
    EXPECT_DOUBLE_EQ(switched.inRangePercent, 4.0 / 9.0 * 100.0);  // 70 + 16 x 3
    // The 5 second-group players play one more round at bet 3: 118 + 3 = 121.
    EXPECT_DOUBLE_EQ(switched.averageWin, (4 * 118.0 + 5 * 121.0) / 9 - 60);
    // Balance 70 is reached on every path of a certain game, so every player switches.
    EXPECT_DOUBLE_EQ(switched.newBetPercent, 100.0);
}

TEST(ExactModel, WithoutPlayersGivesWhatTheRunGives) {
    // Zero and negative player counts, where nothing is played.
    for (const std::int32_t count : {0, -1, -7}) {
        SCOPED_TRACE(count);
        const SimParams p = test::DefaultParams(count);
        const ExactResults e = ComputeExact({p});
        const SimResults run = test::PlayRun(p);
        // The exact model must give exactly what the engine's own run gives when there are no
        // players.
        EXPECT_TRUE(test::SameBits(e.averageWin, run.averageWin));
        EXPECT_TRUE(test::SameBits(e.lostPercent, run.lostPercent));
        EXPECT_TRUE(test::SameBits(e.inRangePercent, run.inRangePercent));
        EXPECT_TRUE(test::SameBits(e.newBetPercent, run.newBetPercent));
        EXPECT_TRUE(test::SameBits(e.histogramPercent[0], run.histogram[0] * 100.0 / count));
        // With no players there is no spread, so the deviation and its error are not numbers.
        EXPECT_TRUE(std::isnan(e.netWinSD));
        EXPECT_TRUE(std::isnan(e.standardErrors.averageWin));
        EXPECT_EQ(e.droppedMass, 0.0);
    }
}

// The two halfway groups are mixed by their head counts: with one, two and three players
// the first group weighs 0, 1/2 and 1/3.
TEST(ExactModel, MixesHalfwayGroupsByTheirPlayers) {
    SimParams p = test::DefaultParams();
    p.deposit = 20;
    // Sixty rounds is above 50, so the two halfway groups play 60 and 61 rounds.
    p.bonus = 1;  // an odd start can end on 0 in the 61st round
    p.wagerMultiple = 3;
    p.wagerOnBonus = 0;  // 60 rounds
    p.newBet = 2;
    p.newBetBalance = 24;
    p.rangeStart = 10;
    p.rangeEnd = 30;
    // Only the player count changes between the three runs.
    const auto run = [&](std::int32_t count) {
        p.simulationCount = count;
        return ComputeExact({p});
    };
    const ExactResults one = run(1), two = run(2), three = run(3);
    // One player falls in the second group alone (firstHalf 0), two split 1 and 1, three split 1
    // and 2. So three = (g60 + 2 x g61) / 3 = (2 x two + one) / 3.
    EXPECT_NEAR(three.averageWin, (2 * two.averageWin + one.averageWin) / 3, 1e-12);
    EXPECT_NEAR(three.lostPercent, (2 * two.lostPercent + one.lostPercent) / 3, 1e-11);
    EXPECT_NEAR(three.inRangePercent, (2 * two.inRangePercent + one.inRangePercent) / 3, 1e-11);
    EXPECT_NEAR(three.newBetPercent, (2 * two.newBetPercent + one.newBetPercent) / 3, 1e-11);
    // If the groups gave the same figures, the mixing check above would pass whatever the weights.
    EXPECT_NE(one.lostPercent, two.lostPercent);  // the groups do differ
    EXPECT_NE(one.averageWin, two.averageWin);
}

// Seeded runs of the engine against the exact figures, with and without terms: each figure
// within 4 standard errors, the wagering within 2 %.
TEST(ExactModel, SeededRunsLieWithinFourStandardErrors) {
    struct Run {
        const char* name;
        SimParams params;
        OfferTerms terms;
        std::uint32_t seed;
    };
    SimParams switched = test::DefaultParams(5000);
    switched.newBet = 2;
    switched.newBetBalance = 250;
    SimParams sticky = test::DefaultParams(4000);
    sticky.stickyBonus = 1;
    sticky.houseEdge = 1.35;
    sticky.bet = 2;
    sticky.rangeStart = 150;
    sticky.rangeEnd = 400;
    sticky.newBet = 5;
    sticky.newBetBalance = 300;
    SimParams smallerBet = test::DefaultParams(20000);
    smallerBet.bet = 5;
    smallerBet.newBet = 1;
    smallerBet.newBetBalance = 150;
    smallerBet.histogramGap = 40;
    SimParams switchedUnderTerms = test::DefaultParams(4000);
    switchedUnderTerms.newBet = 3;
    switchedUnderTerms.newBetBalance = 260;
    const Run runs[] = {
        {"defaults", test::DefaultParams(5000), kNoTerms, 20261216},
        {"switch_up", switched, kNoTerms, 7},
        {"sticky_switch", sticky, kNoTerms, 99},
        {"switch_down", smallerBet, kNoTerms, 31337},
        {"cap", switchedUnderTerms, {.maxCashout = 250}, 4242},
        {"contribution_and_cap", switchedUnderTerms, {.contributionPercent = 25, .maxCashout = 400}, 4242},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        SimResults mc;
        // PrepareRun must fill the results before RunSimulations plays into them.
        PrepareRun({r.params, r.terms}, mc);
        // A fixed seed makes each run repeat, so the tolerances are checked on the same draws
        // every time.
        const RunStats stats = RunSimulations({.inputs = {r.params, r.terms}, .seed = r.seed}, mc);
        // The offer figures come from the run's collected statistics, not from the exact model.
        const OfferFigures f = RunOfferFigures(r.params, stats);
        const ExactResults e = ComputeExact({r.params, r.terms});
        const FigureErrors& se = e.standardErrors;
        // Four standard errors leaves a small chance of failure for a correct model, and the fixed
        // seeds keep the outcome the same each time.
        EXPECT_NEAR(mc.averageWin, e.averageWin, 4 * se.averageWin);
        EXPECT_NEAR(mc.lostPercent, e.lostPercent, 4 * se.lostPercent);
        EXPECT_NEAR(mc.inRangePercent, e.inRangePercent, 4 * se.inRangePercent);
        EXPECT_NEAR(mc.newBetPercent, e.newBetPercent, 4 * se.newBetPercent);
        EXPECT_NEAR(f.profitPercent, e.profitPercent, 4 * e.offerStandardErrors.profitPercent);
        EXPECT_NEAR(f.cappedPercent, e.cappedPercent, 4 * e.offerStandardErrors.cappedPercent);
        // No standard error is reported for the wagering, so a 2 % relative band is used instead.
        EXPECT_NEAR(f.averageWagered, e.averageWagered, 0.02 * e.averageWagered);
        EXPECT_GT(se.averageWin, 0.0);
        // Under a cap the capped share is a figure of its own, not a certain 0.
        if (r.terms.maxCashout != kNoCashoutCap) {
            EXPECT_GT(e.offerStandardErrors.cappedPercent, 0.0);
        }
    }
}

TEST(ExactModel, RefusesRunsThatWouldTakeHours) {
    // Every refusal message ends with this limit on the rounds one player could play.
    const std::string limit = ", more than the 10000000 an exact answer allows";
    SimParams rounds = test::DefaultParams();
    rounds.wagerMultiple = 50'000;  // 10,000,000 rounds, one more for the second half
    SimParams onePlayer = rounds;
    onePlayer.simulationCount = 1;
    SimParams switched = test::DefaultParams();
    switched.bet = 1000;
    switched.wagerMultiple = 55'000;  // 11,000 rounds at 1000, then up to 11,000,000 at 1
    switched.newBet = 1;
    switched.newBetBalance = 1200;
    struct Refused {
        const char* name;
        SimParams params;
        std::string message;
    };
    const Refused refused[] = {
        {"second_half_rounds", rounds, "a player could play 10000001 rounds" + limit},
        {"single_player_plays_one_more", onePlayer, "a player could play 10000001 rounds" + limit},
        {"switch_to_smaller_bet", switched, "after the bet switch a player could play 11000000 more rounds" + limit},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // Refusals name the run as the input at fault, along with the message.
        EXPECT_EQ(CheckExact({r.params}), (Refusal{Input::kRun, r.message}));
    }

    // Inputs that look large but leave little to compute.
    SimParams justBelow = rounds;
    justBelow.wagerMultiple = 49'999;  // 9,999,800 and 9,999,801 rounds
    SimParams noPlayers = rounds;
    // With no players nothing is computed, however long the run.
    noPlayers.simulationCount = 0;
    SimParams notPositive = rounds;
    // A start of -1 ends every player before the first round.
    notPositive.deposit = kMinusOne;
    notPositive.bonus = 0;
    SimParams readsNegative = rounds;
    readsNegative.wagerMultiple = 15'000'000;  // 3e9 rounds read as a negative count
    SimParams offLattice = switched;
    // One above the refused case's switch balance; CheckExact accepts it.
    offLattice.newBetBalance = 1201;
    SimParams neverUp = switched;
    // A game that always loses never rises to the switch balance, so its further rounds never
    // arise.
    neverUp.houseEdge = test::kAlwaysLose;
    const Case accepted[] = {
        {"just_below", justBelow},           {"no_players", noPlayers},
        {"start_not_positive", notPositive}, {"rounds_read_negative", readsNegative},
        {"switch_off_lattice", offLattice},  {"switch_never_reached", neverUp},
    };
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.name);
        // Each of these must be accepted rather than refused.
        EXPECT_EQ(CheckExact({c.params}), std::nullopt);
    }
}

}  // namespace
}  // namespace dravolin::sim
