// The exact figures of parachute bonuses and cashback, checked four ways: against every outcome path
// of short runs played out afresh from the rules, against the all-in parachute as a mix of a
// withdrawal and a plain bonus run, against seeded runs, and against cents counted by hand.

#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "exact/ExactModel.h"
#include "game/BuiltInGames.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/RunRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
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
constexpr double kAlwaysWin = -200.0;
constexpr double kAlwaysLose = 200.0;

// Two outcomes, one with a fractional return.
const Game kCoin{"coin", {{250, 0.4, {}}, {0, 0.6, {}}}};
// Fractional returns, a push, an outcome that never comes and chances that are no multiples of 2^-30.
const Game kFractions{"fractions", {{150, 0.3, {}}, {0, 0.45, {}}, {5000, 0.0, {}}, {100, 0.1, {}}, {275, 0.15, {}}}};
// Loses the whole stake, pushes or returns three times it.
const Game kThree{"three", {{0, 0.55, {}}, {100, 0.15, {}}, {300, 0.3, {}}}};
// Every round gives back half the stake.
const Game kHalfBack{"half_back", {{50, 1.0, {}}}};

Game GameNamed(const std::string& name) {
    if (name == sim::kEvenGameName) return sim::EvenGame();
    for (const Game& game : {kCoin, kFractions, kThree, kHalfBack}) {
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

// The even game's chance to win a round: T / 32768, T the draws r with r x (1/32767) below (100 - edge) x 0.005.
double EvenWin(double houseEdge) {
    const double win = (100.0 - houseEdge) * 0.005;
    const double scale = 1.0 / 32767.0;
    std::int32_t draws = 0;
    for (std::int32_t r = 0; r < 32768; ++r) {
        if (r * scale < win) ++draws;
    }
    return draws / 32768.0;
}

// The wagering in dollars: the 32-bit total x 100 over the contribution, truncating.
std::uint64_t Requirement(const RunInputs& inputs) {
    const SimParams& p = inputs.params;
    std::uint32_t total = 0;
    if (p.wagerOnBonus != 0) total += p.wagerMultiple * p.bonus;
    if (p.wagerOnDeposit != 0) total += p.wagerMultiple * p.deposit;
    return std::uint64_t{total} * 100 / inputs.terms.contributionPercent;
}

void ExpectClose(double actual, double expected, const char* what, double tolerance = 1e-12) {
    EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::abs(expected))) << what;
}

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
    double probability = 0.0;
};

// One player along every path, by the rules: a parachute bonus's cash phase and its three ends,
// then the game's own play with its switch; or the game's own play from deposit + bonus.
class PathWalk {
public:
    explicit PathWalk(const RunInputs& inputs)
        : m_inputs(inputs), m_p(inputs.params), m_even(sim::IsEven(inputs.game)), m_unit(m_even ? 1 : 100),
          m_switchOn(m_p.newBet > 0 && m_p.newBetBalance > 0 && m_p.newBetBalance >= m_p.newBet) {
        if (m_even) {
            const double win = EvenWin(m_p.houseEdge);
            m_chances = {win, 1.0 - win};
        } else {
            m_chances = Played(inputs.game);
        }
    }

    // The leaves of a player whose game plays at most `limit` rounds outside a parachute bonus.
    std::vector<Leaf> Leaves(std::int64_t limit) {
        m_leaves.clear();
        if (!m_inputs.terms.parachute) {
            const std::int64_t start = m_even ? static_cast<std::int32_t>(m_p.deposit + m_p.bonus)
                                              : (std::int64_t{m_p.deposit} + m_p.bonus) * 100;
            Play(start, m_p.bet, limit, 0, false, 0.0, 1.0, false);
            return m_leaves;
        }
        m_requirement = Requirement(m_inputs);
        m_cashBet = m_inputs.terms.cashBet != 0 ? m_inputs.terms.cashBet : m_p.bet;
        const std::int64_t deposit = std::int64_t{m_p.deposit} * m_unit;
        if (m_requirement == 0) {
            Release(deposit, 0.0, 1.0);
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

    void Cash(std::int64_t balance, std::uint64_t rounds, double probability) {
        for (std::size_t k = 0; k < m_chances.size(); ++k) {
            if (m_chances[k] == 0.0) continue;
            const std::int64_t next = Step(balance, m_cashBet, k);
            const double q = probability * m_chances[k];
            const std::uint64_t played = rounds + 1;
            const double wagered = static_cast<double>(played * m_cashBet);
            if (m_inputs.terms.cashOutAt != 0 && next >= std::int64_t{m_inputs.terms.cashOutAt} * m_unit) {
                m_leaves.push_back({next, next, next, false, false, true, false, wagered, q});
            } else if (played * m_cashBet >= m_requirement) {
                Release(next, wagered, q);
            } else if (next < m_cashBet * m_unit) {
                ToBonus(next, played, q);
            } else {
                Cash(next, played, q);
            }
        }
    }

    std::int64_t WithBonus(std::int64_t balance) const {
        return m_even ? static_cast<std::int32_t>(static_cast<std::uint32_t>(balance) + m_p.bonus)
                      : balance + std::int64_t{m_p.bonus} * 100;
    }

    // Released: balance + bonus, kept whole under the cap and never lost.
    void Release(std::int64_t balance, double wagered, double probability) {
        const std::int64_t final = WithBonus(balance);
        const std::int64_t kept = final > 0 ? final : 0;
        m_leaves.push_back({final, kept, Capped(kept), false, false, false, false, wagered, probability});
    }

    void ToBonus(std::int64_t balance, std::uint64_t cashRounds, double probability) {
        const std::uint64_t cashWagered = cashRounds * m_cashBet;
        const std::uint64_t rounds = m_p.bet == 0 ? 0 : (m_requirement - cashWagered) / m_p.bet;
        Play(WithBonus(balance), m_p.bet, static_cast<std::int64_t>(rounds), 0, false, static_cast<double>(cashWagered),
             probability, true);
    }

    // The game's own play: the even game while above 0, a paytable game while the bet is covered.
    void Play(std::int64_t balance, std::uint32_t bet, std::int64_t limit, std::int64_t j, bool switched,
              double wagered, double probability, bool bonusPlayed) {
        const bool covered = m_even ? balance > 0 : balance >= std::int64_t{bet} * 100;
        if (j >= limit || !covered) {
            m_leaves.push_back(Judge(balance, bet, switched, wagered, probability, bonusPlayed));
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
                switches = m_even ? next == m_p.newBetBalance
                                  : (switchAt > start ? next >= switchAt : next <= switchAt) &&
                                        next >= std::int64_t{m_p.newBet} * 100;
            }
            if (!switches) {
                Play(next, bet, limit, j + 1, switched, wagered + bet, q, bonusPlayed);
                continue;
            }
            std::int64_t further = 0;
            if (m_even) {
                further =
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(j) + 1u +
                                              (static_cast<std::uint32_t>(limit) - static_cast<std::uint32_t>(j) - 1u) *
                                                  m_p.bet / static_cast<std::uint32_t>(m_p.newBet));
            } else {
                further = j + 1 + (limit - j - 1) * std::int64_t{m_p.bet} / m_p.newBet;
            }
            Play(next, static_cast<std::uint32_t>(m_p.newBet), further, j + 1, true, wagered + bet, q, bonusPlayed);
        }
    }

    std::int64_t Capped(std::int64_t kept) const {
        const std::int64_t cap = std::int64_t{m_inputs.terms.maxCashout} * m_unit;
        return cap != 0 && kept > cap ? cap : kept;
    }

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

// Cents paid back: the percent of what the cash falls short of the deposit, rounded down, at most the limit.
std::int64_t CashbackOf(const OfferTerms& terms, std::int64_t depositCents, std::int64_t cashCents) {
    if (terms.cashbackPercent == 0 || cashCents >= depositCents) return 0;
    const std::int64_t back = (depositCents - cashCents) * terms.cashbackPercent / 100;
    const std::int64_t most = std::int64_t{terms.cashbackMax} * 100;
    return terms.cashbackMax != 0 && back > most ? most : back;
}

// Every figure of the exact answer, from the leaves. Outside a parachute bonus the even game's
// second half of the players plays one round more once the rounds pass 50.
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
    if (even && !inputs.terms.parachute && prepared.rounds > 50) {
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
               variance = 0;
        std::vector<std::pair<double, double>> taken;  // dollars taken away, probability
    };
    std::vector<Shares> shares;
    for (const Group& g : groups) {
        const double weight = g.players / n;
        Shares s;
        for (const Leaf& leaf : g.leaves) {
            const double q = leaf.probability;
            const std::int64_t back = CashbackOf(inputs.terms, depositCents, leaf.cash * (100 / unit));
            const double taken = static_cast<double>(leaf.cash * (100 / unit) + back) / 100.0;
            if (leaf.lost) s.lost += q;
            const std::int64_t from =
                even ? std::int64_t{static_cast<std::int32_t>(p.rangeStart)} : p.rangeStart * 100ll;
            const std::int64_t to = even ? std::int64_t{static_cast<std::int32_t>(p.rangeEnd)} : p.rangeEnd * 100ll;
            if (from <= leaf.balance && leaf.balance <= to) s.inRange += q;
            if (leaf.switched) s.switched += q;
            if (leaf.cash != leaf.kept) s.capped += q;
            if (leaf.cash * (100 / unit) + back > depositCents) s.profit += q;
            if (leaf.withdrawn) s.withdrawn += q;
            if (leaf.bonusPlayed) s.bonusPlayed += q;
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
            netWins.emplace_back(taken - p.deposit, weight * q);
        }
        for (const auto& [dollars, q] : s.taken) s.variance += q * (dollars - s.mean) * (dollars - s.mean);
        mean += weight * s.mean;
        e.lostPercent += weight * s.lost * 100.0;
        e.inRangePercent += weight * s.inRange * 100.0;
        e.newBetPercent += weight * s.switched * 100.0;
        e.profitPercent += weight * s.profit * 100.0;
        e.cappedPercent += weight * s.capped * 100.0;
        e.withdrawnPercent += weight * s.withdrawn * 100.0;
        e.bonusPlayedPercent += weight * s.bonusPlayed * 100.0;
        shares.push_back(s);
    }
    double variance = 0.0, meanSpread = 0.0;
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
        variance += groups[i].players / n * (groupVariance + (shares[i].mean - mean) * (shares[i].mean - mean));
        meanSpread += groups[i].players * groupVariance;
    }
    e.averageWin = mean - p.deposit;
    e.netWinSD = std::sqrt(variance);
    e.netWinPercentiles = {Quantile(netWins, 0.10), Quantile(netWins, 0.25), Quantile(netWins, 0.50),
                           Quantile(netWins, 0.75), Quantile(netWins, 0.90)};
    const double edge = even ? 1.0 - 2.0 * EvenWin(p.houseEdge) : 1.0 - PlayedReturn(inputs.game);
    e.wageringCost = edge * e.averageWagered;
    e.standardErrors = {std::sqrt(meanSpread) / n, spread(&Shares::lost), spread(&Shares::inRange),
                        spread(&Shares::switched)};
    e.offerStandardErrors = {spread(&Shares::profit), spread(&Shares::capped), spread(&Shares::withdrawn),
                             spread(&Shares::bonusPlayed)};
    return e;
}

void ExpectFigures(const ExactResults& got, const ExactResults& expected) {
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
}

// deposit, bonus, WR, bet and the range; WR on both, gap 1, no switch, 1000 players.
SimParams Short(std::uint32_t deposit, std::uint32_t bonus, std::uint32_t wagerMultiple, std::uint32_t bet,
                std::uint32_t rangeStart, std::uint32_t rangeEnd, double houseEdge = 2.7) {
    SimParams p;
    p.bet = bet;
    p.histogramGap = 1;
    p.newBet = -1;
    p.newBetBalance = -1;
    p.houseEdge = houseEdge;
    p.bonus = bonus;
    p.deposit = deposit;
    p.wagerMultiple = wagerMultiple;
    p.rangeStart = rangeStart;
    p.rangeEnd = rangeEnd;
    p.wagerOnDeposit = 1;
    p.wagerOnBonus = 1;
    p.simulationCount = 1000;
    return p;
}

SimParams WithSwitch(SimParams p, std::int32_t newBet, std::int32_t onBalance) {
    p.newBet = newBet;
    p.newBetBalance = onBalance;
    return p;
}

SimParams WithGap(SimParams p, std::uint32_t gap) {
    p.histogramGap = gap;
    return p;
}

SimParams OnBonusOnly(SimParams p) {
    p.wagerOnDeposit = 0;
    return p;
}

SimParams OnDepositOnly(SimParams p) {
    p.wagerOnBonus = 0;
    return p;
}

SimParams Sticky(SimParams p) {
    p.stickyBonus = 1;
    return p;
}

SimParams Players(SimParams p, std::int32_t count) {
    p.simulationCount = count;
    return p;
}

OfferTerms Parachute(std::uint32_t cashBet, std::uint32_t cashOutAt, OfferTerms terms = {}) {
    terms.parachute = true;
    terms.cashBet = cashBet;
    terms.cashOutAt = cashOutAt;
    return terms;
}

OfferTerms Cashback(std::uint32_t percent, std::uint32_t most, OfferTerms terms = {}) {
    terms.cashbackPercent = percent;
    terms.cashbackMax = most;
    return terms;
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

void CheckAgainstPaths(const Case& c) {
    SCOPED_TRACE(c.name);
    const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
    if (!Playable(inputs)) return;
    ExpectFigures(ComputeExact(inputs), BruteForce(inputs));
}

TEST(BonusModeExact, ParachuteMatchesEveryPathOfTheEvenGame) {
    const Case cases[] = {
        // All in at $5 with the cash-out at $10: won, withdrawn; lost, the bonus of $5 for (10 - 5) / 1 rounds.
        {"all_in", "even", Short(5, 5, 1, 1, 3, 9), Parachute(5, 10)},
        // R = 5 at a cash bet of $1: withdrawn at $4, released after five rounds, or the bonus from below $1.
        {"three_ends", "even", Short(2, 3, 1, 1, 2, 6, 0.0), Parachute(1, 4)},
        {"three_ends_bonus_only", "even", OnBonusOnly(Short(4, 3, 2, 1, 0, 10)), Parachute(1, 6)},
        // $2 does not cover the cash bet of $3: twelve bonus rounds at once.
        {"cash_bet_not_covered", "even", OnBonusOnly(Short(2, 4, 3, 1, 0, 8)), Parachute(3, 5)},
        {"cash_bet_default", "even", Short(3, 2, 1, 1, 0, 8), Parachute(0, 5)},
        // The switch to $2 on landing on $6 in the bonus phase.
        {"switch_in_bonus", "even", WithSwitch(Short(3, 4, 2, 1, 4, 9), 2, 6), Parachute(3, 0)},
        {"switch_down_in_bonus", "even", WithSwitch(Short(4, 6, 1, 2, 0, 12, -5.0), 1, 6), Parachute(2, 7)},
        // 8 x 100 / 80 = 10 dollars; the cap of $6 cuts the released and the bonus phase, not the withdrawn $7.
        {"cap_contribution", "even", Short(4, 4, 1, 1, 0, 10),
         Parachute(2, 7, {.contributionPercent = 80, .maxCashout = 6})},
        {"no_requirement", "even", Short(4, 4, 0, 1, 0, 10), Parachute(2, 7, {.maxCashout = 6})},
        {"cashback", "even", Short(5, 5, 1, 1, 3, 9), Parachute(5, 10, Cashback(30, 0))},
        {"cashback_limited", "even", Short(2, 3, 1, 1, 2, 6, 0.0), Parachute(1, 4, Cashback(40, 1))},
    };
    for (const Case& c : cases) CheckAgainstPaths(c);
}

TEST(BonusModeExact, ParachuteMatchesEveryPathOfPaytableGames) {
    const Case cases[] = {
        // All in at $4: a win of 2.5 times reaches the cash-out of $8; a loss gives the bonus of $4 for 4 rounds.
        {"coin_all_in", "coin", Short(4, 4, 1, 1, 0, 10), Parachute(4, 8)},
        {"fractions_three_ends", "fractions", OnBonusOnly(Short(3, 2, 2, 1, 2, 5)), Parachute(1, 4)},
        {"fractions_not_covered", "fractions", OnBonusOnly(Short(1, 3, 2, 1, 0, 5)), Parachute(2, 5)},
        // The switch balance $6 lies above deposit + bonus, so above every bonus-phase start too.
        {"three_switch_up", "three", WithSwitch(OnBonusOnly(Short(2, 3, 2, 1, 3, 9)), 2, 6), Parachute(1, 0)},
        // 6 x 100 / 75 = 8 dollars; the cap of $5 cuts the released and the bonus phase.
        {"coin_cap_contribution", "coin", WithGap(Short(3, 3, 1, 1, 0, 10), 2),
         Parachute(2, 5, {.contributionPercent = 75, .maxCashout = 5})},
        {"coin_cashback", "coin", Short(4, 4, 1, 1, 0, 10), Parachute(4, 8, Cashback(40, 0))},
        {"fractions_cashback", "fractions", OnBonusOnly(Short(3, 2, 2, 1, 2, 5)), Parachute(1, 4, Cashback(33, 1))},
        // Released after three cash rounds of $1 with the $1 bonus: whatever is left is kept whole, though below
        // $5 it would not cover the bonus phase's bet.
        {"coin_released_below_the_bet", "coin", OnDepositOnly(Short(3, 1, 1, 5, 0, 10)), Parachute(1, 0)},
    };
    for (const Case& c : cases) CheckAgainstPaths(c);
}

TEST(BonusModeExact, CashbackMatchesEveryPath) {
    const Case cases[] = {
        {"even", "even", Short(5, 3, 1, 1, 2, 9), Cashback(25, 0)},
        {"even_limited", "even", Short(5, 3, 1, 1, 2, 9), Cashback(25, 1)},
        {"even_no_bonus", "even", OnDepositOnly(Short(6, 0, 2, 1, 0, 12)), Cashback(15, 0)},
        {"even_sticky", "even", Sticky(Short(3, 4, 2, 1, 0, 12)), Cashback(50, 0)},
        {"even_cap_below_deposit", "even", Short(5, 3, 1, 1, 0, 12), Cashback(30, 0, {.maxCashout = 4})},
        {"even_switch", "even", WithSwitch(Short(3, 3, 2, 1, 0, 12), 2, 8), Cashback(100, 2)},
        // 0.33 of a shortfall in cents, rounded down.
        {"fractions", "fractions", OnBonusOnly(Short(4, 2, 3, 1, 3, 8)), Cashback(33, 0)},
        {"fractions_limited", "fractions", OnBonusOnly(Short(4, 2, 3, 1, 3, 8)), Cashback(33, 1)},
        {"coin_no_bonus_cap", "coin", OnDepositOnly(Short(6, 0, 2, 1, 0, 12)), Cashback(70, 0, {.maxCashout = 7})},
        {"three_sticky_switch", "three", Sticky(WithSwitch(Short(2, 2, 2, 1, 0, 9), 2, 6)), Cashback(20, 0)},
    };
    for (const Case& c : cases) CheckAgainstPaths(c);
}

// ---- The all-in parachute ----

// A plain run of the bonus alone, deposit 0, from the same fields and cap, whose prepared rounds are
// `rounds`: a WR on the bonus and a contribution found for it.
std::optional<RunInputs> PlainRunOf(SimParams p, std::uint32_t maxCashout, std::int32_t rounds) {
    p.deposit = 0;
    p.wagerOnDeposit = 0;
    p.wagerOnBonus = 1;
    for (std::uint32_t contribution = 100; contribution >= 1; --contribution) {
        for (std::uint32_t wagerMultiple = 1; wagerMultiple <= 1000; ++wagerMultiple) {
            p.wagerMultiple = wagerMultiple;
            const RunInputs inputs{p, {.contributionPercent = contribution, .maxCashout = maxCashout}, sim::EvenGame()};
            if (sim::CheckTerms(inputs)) continue;
            SimResults prepared;
            sim::PrepareRun(inputs, prepared);
            if (prepared.rounds == rounds) return inputs;
            if (prepared.rounds > rounds) break;
        }
    }
    return std::nullopt;
}

// All in at the deposit D with the cash-out at 2D: won (chance p), the player withdraws 2D; lost, the
// bonus alone is played for (R - D) / bet rounds, as a plain run of deposit 0 plays it.
TEST(BonusModeExact, AllInParachuteIsAWithdrawalOrAPlainBonusRun) {
    struct IdentityCase {
        const char* name;
        SimParams params;
        OfferTerms terms;
    };
    const IdentityCase cases[] = {
        // R = 60: 50 rounds at $1.
        {"fifty_rounds", WithGap(Short(10, 20, 2, 1, 15, 25, 0.5), 5), {}},
        // R = 400 on the bonus: 349 rounds at $1, the switch to $4 on $130 and a cap of $180.
        {"switch_and_cap",
         WithSwitch(WithGap(OnBonusOnly(Short(51, 100, 4, 1, 90, 110, 0.5)), 10), 4, 130),
         {.maxCashout = 180}},
        // R = 50 x 100 / 30 = 166: (166 - 20) / 3 = 48 rounds.
        {"part_contribution", WithGap(Short(20, 30, 1, 3, 0, 40), 4), {.contributionPercent = 30}},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SimParams& p = c.params;
        const OfferTerms terms = Parachute(p.deposit, 2 * p.deposit, c.terms);
        const RunInputs inputs{p, terms, sim::EvenGame()};
        if (!Playable(inputs)) continue;
        const std::uint64_t requirement = Requirement(inputs);
        ASSERT_GT(requirement, p.deposit);
        const auto target = static_cast<std::int32_t>((requirement - p.deposit) / p.bet);
        // Past 50 rounds a single player is the run's second half and plays one round more.
        const bool raised = target > 50;
        ASSERT_NE(target, 51);
        const std::optional<RunInputs> plain =
            PlainRunOf(Players(p, raised ? 1 : p.simulationCount), c.terms.maxCashout, raised ? target - 1 : target);
        ASSERT_TRUE(plain.has_value());
        const RunInputs& plainInputs = *plain;
        if (!Playable(plainInputs)) continue;
        const ExactResults bonus = ComputeExact(plainInputs);
        const ExactResults all = ComputeExact(inputs);

        const double win = EvenWin(p.houseEdge);
        const double lose = 1.0 - win;
        const double d = p.deposit;
        const auto twice = static_cast<std::int32_t>(2 * p.deposit);
        const bool twiceInRange =
            static_cast<std::int32_t>(p.rangeStart) <= twice && twice <= static_cast<std::int32_t>(p.rangeEnd);
        ExpectClose(all.averageWin, win * d + lose * (bonus.averageWin - d), "averageWin");
        ExpectClose(all.lostPercent, lose * bonus.lostPercent, "lostPercent");
        ExpectClose(all.inRangePercent, win * (twiceInRange ? 100.0 : 0.0) + lose * bonus.inRangePercent, "inRange");
        ExpectClose(all.newBetPercent, lose * bonus.newBetPercent, "newBetPercent");
        ExpectClose(all.cappedPercent, lose * bonus.cappedPercent, "cappedPercent");
        ExpectClose(all.averageWagered, win * d + lose * (d + bonus.averageWagered), "averageWagered");
        ExpectClose(all.averageFinalBalance, win * 2.0 * d + lose * bonus.averageFinalBalance, "averageFinalBalance");
        ExpectClose(all.withdrawnPercent, win * 100.0, "withdrawnPercent");
        ExpectClose(all.bonusPlayedPercent, lose * 100.0, "bonusPlayedPercent");
        const int twiceBucket = twice > static_cast<std::int32_t>(kBuckets * p.histogramGap)
                                    ? kBuckets - 1
                                    : static_cast<int>((twice - 1) / p.histogramGap);
        for (int k = 0; k < kBuckets; ++k) {
            SCOPED_TRACE("bucket " + std::to_string(k));
            ExpectClose(all.histogramPercent[k],
                        (k == twiceBucket ? win * 100.0 : 0.0) + lose * bonus.histogramPercent[k], "histogramPercent");
        }
        EXPECT_GT(bonus.lostPercent, 0.0);  // the bonus phase is no sure thing
    }
}

// ---- Seeded runs ----

TEST(BonusModeExact, SeededRunsAgreeWithinFourStandardErrors) {
    struct SeededCase {
        const char* name;
        const char* game;
        SimParams params;
        OfferTerms terms;
        std::uint32_t seed;
    };
    const auto offer = [](std::uint32_t deposit, std::uint32_t bonus, std::uint32_t wagerMultiple, std::uint32_t bet) {
        SimParams p = Short(deposit, bonus, wagerMultiple, bet, 100, 250, 0.5);
        p.histogramGap = 25;
        p.simulationCount = 20000;
        return p;
    };
    const SeededCase cases[] = {
        {"even_parachute", "even", offer(100, 100, 10, 5), Parachute(20, 200, {.maxCashout = 250}), 20261216},
        {"even_parachute_switch", "even", WithSwitch(OnBonusOnly(offer(50, 100, 5, 1)), 2, 130), Parachute(5, 80), 7},
        {"video_poker_parachute", "jacks-or-better-9-6", OnBonusOnly(offer(100, 50, 5, 1)), Parachute(5, 150), 99},
        {"dozen_parachute_cashback", "roulette-eu-dozen", offer(50, 50, 4, 2), Parachute(10, 90, Cashback(25, 10)),
         4242},
        {"even_cashback", "even", offer(100, 100, 30, 1), Cashback(20, 15), 31337},
        {"slot_cashback", "slot-example-steady", OnDepositOnly(offer(100, 0, 3, 1)), Cashback(30, 0), 5},
    };
    for (const SeededCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
        if (!Playable(inputs)) continue;
        const ExactResults e = ComputeExact(inputs);
        SimResults r;
        sim::PrepareRun(inputs, r);
        const engine::RunStats stats = engine::RunSimulations({.inputs = inputs, .seed = c.seed}, r);
        const sim::OfferFigures f = engine::RunOfferFigures(c.params, stats);
        const auto within = [](double run, double exact, double error, const char* what) {
            EXPECT_LE(std::abs(run - exact), 4.0 * error) << what << ": run " << run << ", exact " << exact;
        };
        EXPECT_EQ(r.rounds, e.rounds);
        within(r.averageWin, e.averageWin, e.standardErrors.averageWin, "averageWin");
        within(r.lostPercent, e.lostPercent, e.standardErrors.lostPercent, "lostPercent");
        within(r.inRangePercent, e.inRangePercent, e.standardErrors.inRangePercent, "inRangePercent");
        within(r.newBetPercent, e.newBetPercent, e.standardErrors.newBetPercent, "newBetPercent");
        within(f.profitPercent, e.profitPercent, e.offerStandardErrors.profitPercent, "profitPercent");
        within(f.cappedPercent, e.cappedPercent, e.offerStandardErrors.cappedPercent, "cappedPercent");
        within(f.withdrawnPercent, e.withdrawnPercent, e.offerStandardErrors.withdrawnPercent, "withdrawnPercent");
        within(f.bonusPlayedPercent, e.bonusPlayedPercent, e.offerStandardErrors.bonusPlayedPercent,
               "bonusPlayedPercent");
        // Cashback lies between 0 and its most, so its spread is at most half that range.
        const double most =
            c.terms.cashbackMax != 0 ? c.terms.cashbackMax : c.params.deposit * c.terms.cashbackPercent / 100.0;
        within(f.averageCashback, e.averageCashback, most / 2.0 / std::sqrt(c.params.simulationCount),
               "averageCashback");
        EXPECT_GT(e.standardErrors.averageWin, 0.0);
        if (c.terms.parachute) {
            EXPECT_GT(e.offerStandardErrors.withdrawnPercent, 0.0);
            EXPECT_GT(e.offerStandardErrors.bonusPlayedPercent, 0.0);
        }
        if (c.terms.cashbackPercent != 0) {
            EXPECT_GT(e.averageCashback, 0.0);
        }
    }
}

// ---- Cents counted by hand ----

// Every round lost or every round won, so each player's end is known: the run and the exact answer
// both pay back the cents below.
TEST(BonusModeExact, CashbackPaysTheCentsCountedByHand) {
    struct HandCase {
        const char* name;
        const char* game;
        SimParams params;
        OfferTerms terms;
        double cashbackCents;  // per player
        double averageWin;
        double withdrawnPercent;
        double bonusPlayedPercent;
    };
    const HandCase cases[] = {
        // $100 at $30 for 3 rounds, all lost: $10 kept; 25 % of $90 is $22.50.
        {"even_lost", "even", OnDepositOnly(Short(100, 0, 1, 30, 0, 10, kAlwaysLose)), Cashback(25, 0), 2250,
         10 + 22.5 - 100, 0, 0},
        {"even_lost_limited", "even", OnDepositOnly(Short(100, 0, 1, 30, 0, 10, kAlwaysLose)), Cashback(25, 20), 2000,
         10 + 20 - 100, 0, 0},
        // All won: nothing to pay back.
        {"even_won", "even", OnDepositOnly(Short(100, 0, 1, 30, 0, 10, kAlwaysWin)), Cashback(25, 0), 0, 90, 0, 0},
        // 55 rounds from $75, the second half of four players 56: $20 and $19 kept, $3.50 and $3.60 back.
        {"even_halfway", "even", Players(OnDepositOnly(Short(55, 20, 1, 1, 0, 10, kAlwaysLose)), 4), Cashback(10, 0),
         355, (20 + 3.5 + 19 + 3.6) / 2 - 55, 0, 0},
        // From $60, 40 / 13 = 3 rounds of $13 leave $21; the sticky bonus of $20 off, $1 kept of $40.
        {"even_sticky", "even", OnDepositOnly(Sticky(Short(40, 20, 1, 13, 0, 10, kAlwaysLose))), Cashback(50, 0), 1950,
         1 + 19.5 - 40, 0, 0},
        // All in at $10, won: $20 withdrawn.
        {"parachute_withdrawn", "even", Short(10, 10, 2, 1, 0, 10, kAlwaysWin), Parachute(10, 20, Cashback(50, 0)), 0,
         10, 100, 0},
        // $10 at $5 lost twice; $10 wagered of 40, so the bonus of $10 for 30 rounds, all lost: 50 % of $10, at most
        // $3.
        {"parachute_lost", "even", Short(10, 10, 2, 1, 0, 10, kAlwaysLose), Parachute(5, 20, Cashback(50, 3)), 300,
         3 - 10, 0, 100},
        // Half back at $3: $10 falls to $5.50 in 3 rounds; 33 % of 450 cents is 148.5, paid 148.
        {"half_back", "half_back", OnDepositOnly(Short(10, 0, 1, 3, 0, 10)), Cashback(33, 0), 148, 5.5 + 1.48 - 10, 0,
         0},
        // 7 % of 450 cents is 31.5, paid 31.
        {"half_back_seven", "half_back", OnDepositOnly(Short(10, 0, 1, 3, 0, 10)), Cashback(7, 0), 31, 5.5 + 0.31 - 10,
         0, 0},
        // The bonus of $1 released after ten $1 cash rounds at half back: $5 + $1 kept, 20 % of $4 back.
        {"half_back_parachute", "half_back", OnDepositOnly(Short(10, 1, 1, 1, 0, 10)), Parachute(1, 0, Cashback(20, 0)),
         80, 6 + 0.8 - 10, 0, 0},
        // The same at a bet of $7: the released $6 is still kept, though it would not cover the bet.
        {"half_back_parachute_bet_seven", "half_back", OnDepositOnly(Short(10, 1, 1, 7, 0, 10)),
         Parachute(1, 0, Cashback(20, 0)), 80, 6 + 0.8 - 10, 0, 0},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
        if (!Playable(inputs)) continue;
        const double n = c.params.simulationCount;
        SimResults r;
        sim::PrepareRun(inputs, r);
        const engine::RunStats stats = engine::RunSimulations({.inputs = inputs, .seed = 1}, r);
        const sim::OfferFigures f = engine::RunOfferFigures(c.params, stats);
        EXPECT_EQ(static_cast<double>(stats.cashbackSum), c.cashbackCents * n);
        EXPECT_DOUBLE_EQ(f.averageCashback, c.cashbackCents / 100.0);
        EXPECT_DOUBLE_EQ(r.averageWin, c.averageWin);
        EXPECT_DOUBLE_EQ(f.withdrawnPercent, c.withdrawnPercent);
        EXPECT_DOUBLE_EQ(f.bonusPlayedPercent, c.bonusPlayedPercent);
        const ExactResults e = ComputeExact(inputs);
        ExpectClose(e.averageCashback, c.cashbackCents / 100.0, "exact averageCashback");
        ExpectClose(e.averageWin, c.averageWin, "exact averageWin");
        ExpectClose(e.withdrawnPercent, c.withdrawnPercent, "exact withdrawnPercent");
        ExpectClose(e.bonusPlayedPercent, c.bonusPlayedPercent, "exact bonusPlayedPercent");
    }
}

}  // namespace
}  // namespace dravolin::exact
