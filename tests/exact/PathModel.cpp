/*
 * Builds exact reference figures for short runs by walking every outcome path of one player, then
 * compares the exact model's results against them. PathWalk recurses round by round from the
 * starting balance, through an optional cash phase (Cash, then Release, Expire or ToBonus) into
 * the game's own play with its bet switch, and records each end as a Leaf weighted by the product
 * of the chances along its path. BruteForce runs the walk once, or twice for two halves of the
 * players, and folds the leaves into averages, percentages, a histogram, percentiles and standard
 * errors. CheckAgainstPaths ties this together after Playable has confirmed that both checks
 * accept the inputs, and ExpectFigures compares every figure.
 */
#include "PathModel.h"

#include "GameModels.h"

#include "exact/ExactModel.h"
#include "sim/RunRules.h"
#include "sim/TermsCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dravolin::exact::model {
namespace {

using sim::RunInputs;
using sim::SimResults;
using test::CashbackOf;
using test::PlayedReturn;
using test::Requirement;

constexpr int kBuckets = sim::kHistogramBuckets;

// The even game's chance to win a round: its winning draws of 32768.
double EvenWin(double houseEdge) { return test::EvenWinDraws(houseEdge) / 32768.0; }

// ---- Every outcome path of a short run ----

// One end of one player, in the game's money: dollars for the even game, cents for a paytable game.
struct Leaf {
    std::int64_t balance = 0;
    std::int64_t kept = 0;  // before the cap
    std::int64_t cash = 0;  // after the cap
    bool lost = false;
    bool switched = false;
    bool withdrawn = false;
    bool bonusPlayed = false;
    double wagered = 0.0;  // dollars
    // The product of the outcome chances along this path; zero-chance outcomes are never followed,
    // so no leaf carries a zero weight from them.
    double probability = 0.0;
    std::int64_t rounds = 0;  // every round played, on cash and at either bet
    bool expired = false;
};

// One player along every path, by the rules: a parachute bonus's cash phase and its three ends,
// then the game's own play with its switch; or the game's own play from deposit + bonus.
class PathWalk {
public:
    // m_unit is 1 for the even game's dollars and 100 for a paytable game's cents. The switch is
    // on only when newBet and newBetBalance are both positive and the balance threshold is at
    // least the new bet. The deadline is hours x roundsPerHour, so either being 0 gives no
    // deadline.
    explicit PathWalk(const RunInputs& inputs)
        : m_inputs(inputs), m_p(inputs.params), m_even(sim::IsEven(inputs.game)), m_unit(m_even ? 1 : 100),
          m_switchOn(m_p.newBet > 0 && m_p.newBetBalance > 0 && m_p.newBetBalance >= m_p.newBet),
          m_deadline(std::int64_t{inputs.terms.hours} * inputs.terms.roundsPerHour) {
        // Index 0 is the win and index 1 the loss; Step relies on this order for the even game.
        if (m_even) {
            const double win = EvenWin(m_p.houseEdge);
            m_chances = {win, 1.0 - win};
        } else {
            m_chances = test::PlayedChances(inputs.game);
        }
    }

    // The leaves of a player whose game plays at most `limit` rounds outside a parachute bonus.
    std::vector<Leaf> Leaves(std::int64_t limit) {
        m_leaves.clear();
        if (!sim::HasCashPhase(m_inputs.terms)) {
            // The even game starts from deposit + bonus dollars narrowed to 32 bits, a paytable
            // game from the same sum in cents: deposit 10 and bonus 5 give 15 or 1500.
            const std::int64_t start = m_even ? static_cast<std::int32_t>(m_p.deposit + m_p.bonus)
                                              : (std::int64_t{m_p.deposit} + m_p.bonus) * 100;
            Play(start, m_p.bet, limit, 0, false, 0.0, 1.0, false, 0);
            return m_leaves;
        }
        m_requirement = Requirement(m_inputs);
        m_cashBet = m_inputs.terms.cashBet != 0 ? m_inputs.terms.cashBet : m_p.bet;
        const std::int64_t deposit = std::int64_t{m_p.deposit} * m_unit;
        // A zero requirement releases the deposit with its bonus at once, with no rounds played.
        if (m_requirement == 0) {
            Release(deposit, 0.0, 1.0, 0);
        } else if (m_cashBet == 0 || deposit < m_cashBet * m_unit) {
            ToBonus(deposit, 0, 1.0);
        } else {
            Cash(deposit, 0, 1.0);
        }
        return m_leaves;
    }

private:
    // The balance after outcome k of a round at `bet` dollars.
    std::int64_t Step(std::int64_t balance, std::uint32_t bet, std::size_t k) const {
        if (m_even) {
            const auto bits = static_cast<std::uint32_t>(balance);
            return static_cast<std::int32_t>(k == 0 ? bits + bet : bits - bet);
        }
        return balance + std::int64_t{bet} * (m_inputs.game.outcomes[k].returnsCents - 100);
    }

    // Each outcome is tested in a fixed order: reaching cashOutAt withdraws, then meeting the
    // requirement releases, then the deadline expires, then a balance below one cash bet moves to
    // the bonus. A round that both reaches cashOutAt and meets the requirement therefore counts as
    // withdrawn.
    void Cash(std::int64_t balance, std::uint64_t rounds, double probability) {
        for (std::size_t k = 0; k < m_chances.size(); ++k) {
            if (m_chances[k] == 0.0) continue;
            const std::int64_t next = Step(balance, m_cashBet, k);
            const double q = probability * m_chances[k];
            const std::uint64_t played = rounds + 1;
            const double wagered = static_cast<double>(played * m_cashBet);
            if (m_inputs.terms.cashOutAt != 0 && next >= std::int64_t{m_inputs.terms.cashOutAt} * m_unit) {
                // A withdrawn leaf keeps the whole balance, with neither the bonus added nor the
                // cap applied.
                m_leaves.push_back({next, next, next, false, false, true, false, wagered, q, std::int64_t(played)});
            } else if (played * m_cashBet >= m_requirement) {
                Release(next, wagered, q, std::int64_t(played));
            } else if (std::int64_t(played) == m_deadline) {
                m_leaves.push_back(Expire(next, wagered, q, false, false));
            } else if (next < m_cashBet * m_unit) {
                ToBonus(next, played, q);
            } else {
                Cash(next, played, q);
            }
        }
    }

    // Adds the bonus in the game's unit, with the same 32-bit wrap as Step for the even game.
    std::int64_t WithBonus(std::int64_t balance) const {
        return m_even ? static_cast<std::int32_t>(static_cast<std::uint32_t>(balance) + m_p.bonus)
                      : balance + std::int64_t{m_p.bonus} * 100;
    }

    // Released: balance + bonus, kept whole under the cap and never lost.
    void Release(std::int64_t balance, double wagered, double probability, std::int64_t rounds) {
        // A negative released balance is kept as 0, and a release is never counted as lost.
        const std::int64_t final = WithBonus(balance);
        const std::int64_t kept = final > 0 ? final : 0;
        m_leaves.push_back({final, kept, Capped(kept), false, false, false, false, wagered, probability, rounds});
    }

    // Caught by the deadline: the bonus and its winnings gone, the smaller of the balance and the
    // deposit kept whole, and not lost.
    Leaf Expire(std::int64_t balance, double wagered, double probability, bool switched, bool bonusPlayed) const {
        // Keeps the balance clamped to between 0 and the deposit: with a $10 deposit in cents,
        // 1500 keeps 1000 and 400 keeps 400. The rounds are set to the deadline itself.
        const std::int64_t kept = std::max<std::int64_t>(0, std::min(balance, std::int64_t{m_p.deposit} * m_unit));
        return {balance, kept, kept, false, switched, false, bonusPlayed, wagered, probability, m_deadline, true};
    }

    // Cash releases as soon as the requirement is met, so cashWagered here is always below it and
    // the unsigned difference cannot wrap. The rounds left are that difference over the bet,
    // floored: requirement 30, cash wagered 8 and bet 1 give 22.
    void ToBonus(std::int64_t balance, std::uint64_t cashRounds, double probability) {
        const std::uint64_t cashWagered = cashRounds * m_cashBet;
        const std::uint64_t rounds = m_p.bet == 0 ? 0 : (m_requirement - cashWagered) / m_p.bet;
        Play(WithBonus(balance), m_p.bet, static_cast<std::int64_t>(rounds), 0, false, static_cast<double>(cashWagered),
             probability, true, static_cast<std::int64_t>(cashRounds));
    }

    // The game's own play: the even game while above 0, a paytable game while the bet is covered.
    // `before`: the rounds played on cash first.
    void Play(std::int64_t balance, std::uint32_t bet, std::int64_t limit, std::int64_t j, bool switched,
              double wagered, double probability, bool bonusPlayed, std::int64_t before) {
        // The even game plays while its balance is above 0, and a paytable game while the balance
        // covers the current bet in cents.
        const bool covered = m_even ? balance > 0 : balance >= std::int64_t{bet} * 100;
        // The limit and the empty balance are judged before the deadline, so a path that stops on
        // the deadline round is judged rather than expired.
        if (j >= limit || !covered) {
            Leaf leaf = Judge(balance, bet, switched, wagered, probability, bonusPlayed);
            leaf.rounds = before + j;
            m_leaves.push_back(leaf);
            return;
        }
        // before + j counts the cash rounds as well, so one deadline spans both phases.
        if (m_deadline != 0 && before + j == m_deadline) {
            m_leaves.push_back(Expire(balance, wagered, probability, switched, bonusPlayed));
            return;
        }
        const std::int64_t start = (std::int64_t{m_p.deposit} + m_p.bonus) * 100;
        const std::int64_t switchAt = std::int64_t{m_p.newBetBalance} * 100;
        for (std::size_t k = 0; k < m_chances.size(); ++k) {
            if (m_chances[k] == 0.0) continue;
            const std::int64_t next = Step(balance, bet, k);
            const double q = probability * m_chances[k];
            bool switches = false;
            if (m_switchOn && !switched) {
                // The even game switches only when the balance lands exactly on newBetBalance. A
                // paytable game switches on crossing the threshold away from its start, upward
                // when the threshold lies above it and downward otherwise, and only when the new
                // bet is covered. Start 1000 with threshold 2000 switches at 2000 or more.
                switches = m_even ? next == m_p.newBetBalance
                                  : (switchAt > start ? next >= switchAt : next <= switchAt) &&
                                        next >= std::int64_t{m_p.newBet} * 100;
            }
            if (!switches) {
                Play(next, bet, limit, j + 1, switched, wagered + bet, q, bonusPlayed, before);
                continue;
            }
            // The rounds still to play are rescaled by old bet over new bet, floored: limit 30, j
            // = 9, bets 1 then 2 give 10 + 20 x 1 / 2 = 20, so 10 more rounds at $2. Passing
            // `true` onward allows one switch per path.
            std::int64_t further = 0;
            if (m_even) {
                further =
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(j) + 1u +
                                              (static_cast<std::uint32_t>(limit) - static_cast<std::uint32_t>(j) - 1u) *
                                                  m_p.bet / static_cast<std::uint32_t>(m_p.newBet));
            } else {
                further = j + 1 + (limit - j - 1) * std::int64_t{m_p.bet} / m_p.newBet;
            }
            Play(next, static_cast<std::uint32_t>(m_p.newBet), further, j + 1, true, wagered + bet, q, bonusPlayed,
                 before);
        }
    }

    // A maxCashout of 0 means no cap.
    std::int64_t Capped(std::int64_t kept) const {
        const std::int64_t cap = std::int64_t{m_inputs.terms.maxCashout} * m_unit;
        return cap != 0 && kept > cap ? cap : kept;
    }

    // A paytable player is lost when the balance cannot cover the bet; an even-game player when
    // the balance is at or below 0. A sticky bonus raises that floor to the bonus and is taken off
    // what is kept: bonus $5, bet $1 and balance 800 cents keep 300.
    Leaf Judge(std::int64_t balance, std::uint32_t bet, bool switched, double wagered, double probability,
               bool bonusPlayed) const {
        const bool sticky = m_p.stickyBonus != 0;
        const std::int64_t bonus = std::int64_t{m_p.bonus} * m_unit;
        const bool lost = m_even ? balance <= (sticky ? bonus : 0)
                                 : balance < std::int64_t{bet} * 100 || (sticky && balance <= bonus);
        const std::int64_t kept = lost ? 0 : sticky ? balance - bonus : balance;
        return {balance, kept, Capped(kept), lost, switched, false, bonusPlayed, wagered, probability};
    }

    const RunInputs& m_inputs;
    const SimParams& m_p;
    bool m_even;
    std::int64_t m_unit;
    bool m_switchOn;
    std::int64_t m_deadline;        // rounds; 0: none
    std::vector<double> m_chances;  // the even game: won, lost; a paytable game: each outcome
    std::uint64_t m_requirement = 0;
    std::uint32_t m_cashBet = 0;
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

}  // namespace

// The tolerance is absolute for expected values up to 1 in size and relative above that.
void ExpectClose(double actual, double expected, const char* what, double tolerance) {
    EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::abs(expected))) << what;
}

ExactResults BruteForce(const RunInputs& inputs) {
    const SimParams& p = inputs.params;
    const bool even = sim::IsEven(inputs.game);
    const std::int64_t unit = even ? 1 : 100;
    SimResults prepared;
    sim::PrepareRun(inputs, prepared);
    const double n = p.simulationCount;
    struct Group {
        double players;
        std::vector<Leaf> leaves;
    };
    std::vector<Group> groups;
    // An even game with no cash phase and more than 50 rounds splits the players: the first
    // floor(count / 2) play `rounds` and the rest `rounds + 1`, so 1001 players split 500 and 501.
    if (even && !sim::HasCashPhase(inputs.terms) && prepared.rounds > 50) {
        const std::int32_t firstHalf = p.simulationCount / 2;
        groups.push_back({double(firstHalf), PathWalk(inputs).Leaves(prepared.rounds)});
        groups.push_back({n - firstHalf, PathWalk(inputs).Leaves(std::int64_t{prepared.rounds} + 1)});
    } else {
        groups.push_back({n, PathWalk(inputs).Leaves(prepared.rounds)});
    }

    ExactResults e;
    e.rounds = prepared.rounds;
    const std::int64_t depositCents = std::int64_t{p.deposit} * 100;
    std::vector<std::pair<double, double>> netWins;
    double mean = 0.0;
    struct Shares {
        double lost = 0, inRange = 0, switched = 0, profit = 0, capped = 0, withdrawn = 0, bonusPlayed = 0, mean = 0,
               variance = 0, expired = 0;
        std::vector<std::pair<double, double>> taken;  // dollars taken away, probability
    };
    std::vector<Shares> shares;
    for (const Group& g : groups) {
        // The share of all players in this group; each figure sums weight x path probability.
        const double weight = g.players / n;
        Shares s;
        for (const Leaf& leaf : g.leaves) {
            const double q = leaf.probability;
            // cash x (100 / unit) is cents for both games: even-game dollars are multiplied by 100
            // and paytable cents by 1.
            const std::int64_t back = CashbackOf(inputs.terms, depositCents, leaf.cash * (100 / unit));
            const double taken = static_cast<double>(leaf.cash * (100 / unit) + back) / 100.0;
            if (leaf.lost) s.lost += q;
            // The range bounds are put into the game's unit, with the even game's through the same
            // 32-bit reading as its balance.
            const std::int64_t from =
                even ? std::int64_t{static_cast<std::int32_t>(p.rangeStart)} : p.rangeStart * 100ll;
            const std::int64_t to = even ? std::int64_t{static_cast<std::int32_t>(p.rangeEnd)} : p.rangeEnd * 100ll;
            if (from <= leaf.balance && leaf.balance <= to) s.inRange += q;
            if (leaf.switched) s.switched += q;
            if (leaf.cash != leaf.kept) s.capped += q;
            if (leaf.cash * (100 / unit) + back > depositCents) s.profit += q;
            if (leaf.withdrawn) s.withdrawn += q;
            if (leaf.bonusPlayed) s.bonusPlayed += q;
            if (leaf.expired) s.expired += q;
            if (inputs.terms.roundsPerHour != 0) {
                e.hoursPlayed += weight * q * static_cast<double>(leaf.rounds) / inputs.terms.roundsPerHour;
            }
            // Only positive balances are bucketed. The even game's balance b goes to (b - 1) /
            // gap, and anything above kBuckets x gap to the last bucket. A paytable gap is in
            // dollars, so gap 10 puts 2500 cents in bucket 2499 / 1000 = 2, clamped to the last; a
            // gap of 0 sends every balance there.
            if (leaf.balance > 0) {
                std::int64_t bucket = kBuckets - 1;
                if (even) {
                    const auto top = static_cast<std::int32_t>(static_cast<std::uint32_t>(kBuckets) * p.histogramGap);
                    if (leaf.balance <= top) bucket = (leaf.balance - 1) / p.histogramGap;
                } else if (p.histogramGap != 0) {
                    bucket =
                        std::min<std::int64_t>((leaf.balance - 1) / (std::int64_t{p.histogramGap} * 100), kBuckets - 1);
                }
                e.histogramPercent[static_cast<std::size_t>(bucket)] += weight * q * 100.0;
            }
            s.mean += q * taken;
            s.taken.emplace_back(taken, q);
            e.averageWagered += weight * q * leaf.wagered;
            e.averageFinalBalance += weight * q * static_cast<double>(leaf.balance) / static_cast<double>(unit);
            e.averageCashback += weight * q * static_cast<double>(back) / 100.0;
            // Net wins carry the group weight so one quantile spans both groups.
            netWins.emplace_back(taken - p.deposit, weight * q);
        }
        // The group's variance of money taken, around its own mean.
        for (const auto& [dollars, q] : s.taken) s.variance += q * (dollars - s.mean) * (dollars - s.mean);
        mean += weight * s.mean;
        e.lostPercent += weight * s.lost * 100.0;
        e.inRangePercent += weight * s.inRange * 100.0;
        e.newBetPercent += weight * s.switched * 100.0;
        e.profitPercent += weight * s.profit * 100.0;
        e.cappedPercent += weight * s.capped * 100.0;
        e.withdrawnPercent += weight * s.withdrawn * 100.0;
        e.bonusPlayedPercent += weight * s.bonusPlayed * 100.0;
        e.expiredPercent += weight * s.expired * 100.0;
        shares.push_back(s);
    }
    double variance = 0.0, meanSpread = 0.0;
    // The standard error of a percentage over groups: 100 x sqrt(sum of players x s x (1 - s)) /
    // n, with the share clamped so rounding past 1 gives no negative term. One group of 100 at s =
    // 0.2 gives 100 x sqrt(16) / 100 = 4.
    const auto spread = [&](double Shares::*share) {
        double sum = 0.0;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const double s = std::clamp(shares[i].*share, 0.0, 1.0);
            sum += groups[i].players * s * (1.0 - s);
        }
        return 100.0 * std::sqrt(sum) / n;
    };
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const double groupVariance = shares[i].variance;
        // The total variance is the weighted within-group variance plus each group mean's squared
        // distance from the overall mean.
        variance += groups[i].players / n * (groupVariance + (shares[i].mean - mean) * (shares[i].mean - mean));
        // Summing players x variance gives the average's standard error as sqrt(meanSpread) / n.
        meanSpread += groups[i].players * groupVariance;
    }
    e.averageWin = mean - p.deposit;
    e.netWinSD = std::sqrt(variance);
    e.netWinPercentiles = {Quantile(netWins, 0.10), Quantile(netWins, 0.25), Quantile(netWins, 0.50),
                           Quantile(netWins, 0.75), Quantile(netWins, 0.90)};
    // The even game's edge is 1 - 2p from its winning chance p, a paytable game's is 1 minus its
    // played return; the cost is that edge times the average wagered.
    const double edge = even ? 1.0 - 2.0 * EvenWin(p.houseEdge) : 1.0 - PlayedReturn(inputs.game);
    e.wageringCost = edge * e.averageWagered;
    e.standardErrors = {std::sqrt(meanSpread) / n, spread(&Shares::lost), spread(&Shares::inRange),
                        spread(&Shares::switched)};
    e.offerStandardErrors = {spread(&Shares::profit), spread(&Shares::capped), spread(&Shares::withdrawn),
                             spread(&Shares::bonusPlayed), spread(&Shares::expired)};
    return e;
}

void ExpectFigures(const ExactResults& got, const ExactResults& expected) {
    // Rounds are an integer count and must match exactly; every other figure uses ExpectClose.
    EXPECT_EQ(got.rounds, expected.rounds);
    ExpectClose(got.averageWin, expected.averageWin, "averageWin");
    ExpectClose(got.lostPercent, expected.lostPercent, "lostPercent");
    ExpectClose(got.inRangePercent, expected.inRangePercent, "inRangePercent");
    ExpectClose(got.newBetPercent, expected.newBetPercent, "newBetPercent");
    ExpectClose(got.profitPercent, expected.profitPercent, "profitPercent");
    ExpectClose(got.cappedPercent, expected.cappedPercent, "cappedPercent");
    ExpectClose(got.averageWagered, expected.averageWagered, "averageWagered");
    ExpectClose(got.withdrawnPercent, expected.withdrawnPercent, "withdrawnPercent");
    ExpectClose(got.bonusPlayedPercent, expected.bonusPlayedPercent, "bonusPlayedPercent");
    ExpectClose(got.averageCashback, expected.averageCashback, "averageCashback");
    ExpectClose(got.hoursPlayed, expected.hoursPlayed, "hoursPlayed");
    ExpectClose(got.expiredPercent, expected.expiredPercent, "expiredPercent");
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
    expectSquareClose(got.standardErrors.inRangePercent, expected.standardErrors.inRangePercent, "SE inRange");
    expectSquareClose(got.standardErrors.newBetPercent, expected.standardErrors.newBetPercent, "SE newBet");
    expectSquareClose(got.offerStandardErrors.profitPercent, expected.offerStandardErrors.profitPercent, "SE profit");
    expectSquareClose(got.offerStandardErrors.cappedPercent, expected.offerStandardErrors.cappedPercent, "SE capped");
    expectSquareClose(got.offerStandardErrors.withdrawnPercent, expected.offerStandardErrors.withdrawnPercent,
                      "SE withdrawn");
    expectSquareClose(got.offerStandardErrors.bonusPlayedPercent, expected.offerStandardErrors.bonusPlayedPercent,
                      "SE bonus played");
    expectSquareClose(got.offerStandardErrors.expiredPercent, expected.offerStandardErrors.expiredPercent,
                      "SE expired");
}

// Each refusal is recorded as a test failure with its reason, so a case that either check refuses
// fails rather than passing without being compared.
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

void CheckAgainstPaths(const Case& c, std::initializer_list<Game> own) {
    SCOPED_TRACE(c.name);
    // The game is found by name among the built-in games and the case's own games.
    const RunInputs inputs{c.params, c.terms, test::GameNamed(c.game, own)};
    if (!Playable(inputs)) return;
    ExpectFigures(ComputeExact(inputs), BruteForce(inputs));
}

}  // namespace dravolin::exact::model
