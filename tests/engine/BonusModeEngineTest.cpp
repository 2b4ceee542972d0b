// Runs with a parachute bonus or cashback, checked bit for bit against a model written out afresh
// from the rules: the cash phase at the cash bet and its three ends, the bonus phase under the
// game's own rules, and the share of the net loss paid back, on the even game and paytable games.

#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/OfferFigures.h"
#include "game/BuiltInGames.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/RunRules.h"
#include "sim/SimRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace dravolin::engine {
namespace {

using sim::Game;
using sim::Input;
using sim::OfferTerms;
using sim::RunInputs;
using sim::SimParams;
using sim::SimResults;
using test::kAlwaysLose;
using test::kAlwaysWin;

constexpr std::int64_t kDrawSpan = std::int64_t{1} << 30;
constexpr int kBuckets = sim::kHistogramBuckets;

// Fractional returns, a push, an outcome that never comes and chances that are no multiples of 2^-30.
const Game kFractions{"fractions", {{150, 0.3, {}}, {0, 0.45, {}}, {5000, 0.0, {}}, {100, 0.1, {}}, {275, 0.15, {}}}};

// Every round gives back half the stake: the balance falls by half the bet, to the cent.
const Game kHalfBack{"half_back", {{50, 1.0, {}}}};

Game GameNamed(const std::string& name) {
    if (name == sim::kEvenGameName) return sim::EvenGame();
    for (const Game& game : {kFractions, kHalfBack}) {
        if (game.name == name) return game;
    }
    const auto found = game::FindGame(name);
    if (const auto* refusal = std::get_if<sim::Refusal>(&found)) {
        ADD_FAILURE() << refusal->reason;
        return {};
    }
    return std::get<Game>(found);
}

// C_k: the running sum of the chances times 2^30, rounded half to even, never below the one
// before nor above 2^30; the last is 2^30.
std::vector<std::int64_t> Thresholds(const Game& game) {
    std::vector<std::int64_t> thresholds;
    double running = 0.0;
    std::int64_t previous = 0;
    for (const sim::Outcome& outcome : game.outcomes) {
        running += outcome.probability;
        const double scaled = running * static_cast<double>(kDrawSpan);
        double whole = std::floor(scaled);
        const double part = scaled - whole;
        if (part > 0.5 || (part == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
        std::int64_t c = whole >= static_cast<double>(kDrawSpan) ? kDrawSpan : static_cast<std::int64_t>(whole);
        c = std::max(c, previous);
        thresholds.push_back(c);
        previous = c;
    }
    if (!thresholds.empty()) thresholds.back() = kDrawSpan;
    return thresholds;
}

// The share of draws that return more than the stake.
double PlayedWin(const Game& game) {
    const std::vector<std::int64_t> c = Thresholds(game);
    std::int64_t draws = 0;
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (game.outcomes[k].returnsCents > 100) draws += c[k] - (k == 0 ? 0 : c[k - 1]);
    }
    return static_cast<double>(draws) / static_cast<double>(kDrawSpan);
}

// The even game's winning draws: r wins when r x (1/32767 as a double) is below (100 - edge) x 0.005.
std::int32_t EvenWinDraws(double houseEdge) {
    const double win = (100.0 - houseEdge) * 0.005;
    const double scale = 1.0 / 32767.0;
    std::int32_t draws = 0;
    for (std::int32_t r = 0; r < 32768; ++r) {
        if (r * scale < win) ++draws;
    }
    return draws;
}

// The wagering in dollars: the 32-bit total x 100 over the contribution, truncating.
std::uint64_t Requirement(const RunInputs& inputs) {
    const SimParams& p = inputs.params;
    std::uint32_t total = 0;
    if (p.wagerOnBonus != 0) total += p.wagerMultiple * p.bonus;
    if (p.wagerOnDeposit != 0) total += p.wagerMultiple * p.deposit;
    return std::uint64_t{total} * 100 / inputs.terms.contributionPercent;
}

// The figures of RunStats the model knows.
struct Tally {
    std::uint64_t roundsPlayed = 0;
    std::uint64_t profitCount = 0;
    std::uint64_t cappedCount = 0;
    unsigned __int128 wageredSum = 0;
    std::uint64_t withdrawnCount = 0;
    std::uint64_t bonusPlayedCount = 0;
    unsigned __int128 cashbackSum = 0;
    std::uint32_t drawsPerRound = 1;

    bool operator==(const Tally&) const = default;
};

void PrintTo(const Tally& t, std::ostream* os) {
    *os << "{rounds " << t.roundsPlayed << ", profit " << t.profitCount << ", capped " << t.cappedCount << ", wagered "
        << static_cast<double>(t.wageredSum) << ", withdrawn " << t.withdrawnCount << ", bonus played "
        << t.bonusPlayedCount << ", cashback " << static_cast<double>(t.cashbackSum) << ", draws " << t.drawsPerRound
        << '}';
}

Tally TallyOf(const RunStats& s) {
    return {s.roundsPlayed,   s.profitCount,      s.cappedCount, s.wageredSum,
            s.withdrawnCount, s.bonusPlayedCount, s.cashbackSum, s.drawsPerRound};
}

struct Played {
    test::ResultsBits final;
    std::vector<test::ResultsBits> progress;  // what each progress call saw
    Tally tally;
    RunStats stats;  // the engines' own, compared whole between them
};

// How one player ended, in the game's money: dollars for the even game, cents for a paytable game.
struct PlayerEnd {
    std::int64_t balance = 0;
    std::int64_t kept = 0;  // what the rules leave the player, before the cap
    std::int64_t cash = 0;  // after the cap
    bool lost = false;
    bool switched = false;
    bool withdrawn = false;
    bool bonusPlayed = false;
};

// One run's players, one after another from one generator, by the rules written out afresh.
class Model {
public:
    Model(const RunInputs& inputs, std::int32_t preparedRounds, std::uint32_t seed)
        : m_inputs(inputs), m_p(inputs.params), m_even(sim::IsEven(inputs.game)), m_prepared(preparedRounds),
          m_winDraws(EvenWinDraws(inputs.params.houseEdge)), m_thresholds(Thresholds(inputs.game)),
          m_switchOn(m_p.newBet > 0 && m_p.newBetBalance > 0 && m_p.newBetBalance >= m_p.newBet) {
        m_random.Seed(seed);
    }

    // The round limit player `index` of `count` plays outside a parachute bonus: on the even game
    // the second half plays one round more once the prepared rounds pass 50.
    std::int32_t Limit(std::int32_t index, std::int32_t count) const {
        if (!m_even || m_prepared <= 50 || index < count / 2) return m_prepared;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_prepared) + 1u);
    }

    PlayerEnd Play(std::int32_t index, std::int32_t count) {
        if (!m_inputs.terms.parachute) {
            const std::int64_t start = m_even ? static_cast<std::int32_t>(m_p.deposit + m_p.bonus)
                                              : (std::int64_t{m_p.deposit} + m_p.bonus) * 100;
            return PlayGame(start, Limit(index, count));
        }
        const std::uint64_t requirement = Requirement(m_inputs);
        const std::uint32_t cashBet = m_inputs.terms.cashBet != 0 ? m_inputs.terms.cashBet : m_p.bet;
        const std::int64_t unit = m_even ? 1 : 100;
        const std::int64_t bonus = std::int64_t{m_p.bonus} * unit;
        std::int64_t balance = m_even ? static_cast<std::int32_t>(m_p.deposit) : std::int64_t{m_p.deposit} * 100;
        std::uint64_t cashRounds = 0;
        enum class Next { kRelease, kBonus, kWithdraw } next = Next::kBonus;
        if (requirement == 0) {
            next = Next::kRelease;
        } else if (cashBet != 0 && balance >= cashBet * unit) {
            for (;;) {
                balance = Round(balance, cashBet);
                ++cashRounds;
                if (m_inputs.terms.cashOutAt != 0 && balance >= std::int64_t{m_inputs.terms.cashOutAt} * unit) {
                    next = Next::kWithdraw;
                    break;
                }
                if (cashRounds * cashBet >= requirement) {
                    next = Next::kRelease;
                    break;
                }
                if (balance < cashBet * unit) {
                    next = Next::kBonus;
                    break;
                }
            }
        }
        if (next == Next::kWithdraw) return {balance, balance, balance, false, false, true, false};
        balance = m_even ? static_cast<std::int32_t>(static_cast<std::uint32_t>(balance) + m_p.bonus) : balance + bonus;
        if (next == Next::kRelease) {
            // Kept whole under the cap, whatever bet the bonus phase would have played.
            const std::int64_t kept = balance > 0 ? balance : 0;
            const std::int64_t cap = std::int64_t{m_inputs.terms.maxCashout} * unit;
            return {balance, kept, cap != 0 && kept > cap ? cap : kept, false, false, false, false};
        }
        const std::uint64_t rounds = m_p.bet == 0 ? 0 : (requirement - cashRounds * cashBet) / m_p.bet;
        PlayerEnd end = PlayGame(balance, static_cast<std::int64_t>(rounds));
        end.bonusPlayed = true;
        return end;
    }

    std::uint64_t roundsPlayed = 0;
    unsigned __int128 wagered = 0;

private:
    // One round at `bet` dollars: the even game's win or loss of the bet in 32-bit arithmetic,
    // a paytable's bet x (returns - 1) in cents.
    std::int64_t Round(std::int64_t balance, std::uint32_t bet) {
        ++roundsPlayed;
        wagered += bet;
        if (m_even) {
            const bool won = m_random.Draw() < m_winDraws;
            const std::uint32_t bits = static_cast<std::uint32_t>(balance);
            return static_cast<std::int32_t>(won ? bits + bet : bits - bet);
        }
        const std::int64_t u = std::int64_t{m_random.Draw()} * 32768 + m_random.Draw();
        std::size_t k = 0;
        while (!(u < m_thresholds[k])) ++k;
        return balance + std::int64_t{bet} * (m_inputs.game.outcomes[k].returnsCents - 100);
    }

    // The game's own play from `balance` for at most `limit` rounds, with the bet switch.
    PlayerEnd PlayGame(std::int64_t balance, std::int64_t limit) {
        std::uint32_t bet = m_p.bet;
        bool switched = false;
        if (m_even) {
            auto evenLimit = static_cast<std::int32_t>(limit);
            for (std::int32_t j = 0; j < evenLimit && balance > 0; ++j) {
                balance = Round(balance, bet);
                if (m_switchOn && !switched && balance == m_p.newBetBalance) {
                    switched = true;
                    const std::uint32_t further =
                        (static_cast<std::uint32_t>(evenLimit) - static_cast<std::uint32_t>(j) - 1u) * m_p.bet /
                        static_cast<std::uint32_t>(m_p.newBet);
                    evenLimit = static_cast<std::int32_t>(static_cast<std::uint32_t>(j) + 1u + further);
                    bet = static_cast<std::uint32_t>(m_p.newBet);
                }
            }
        } else {
            const std::int64_t start = (std::int64_t{m_p.deposit} + m_p.bonus) * 100;
            const std::int64_t switchAt = std::int64_t{m_p.newBetBalance} * 100;
            for (std::int64_t j = 0; j < limit && balance >= std::int64_t{bet} * 100; ++j) {
                balance = Round(balance, bet);
                if (m_switchOn && !switched && (switchAt > start ? balance >= switchAt : balance <= switchAt) &&
                    balance >= std::int64_t{m_p.newBet} * 100) {
                    switched = true;
                    limit = j + 1 + (limit - j - 1) * std::int64_t{m_p.bet} / m_p.newBet;
                    bet = static_cast<std::uint32_t>(m_p.newBet);
                }
            }
        }
        return Judge(balance, bet, switched);
    }

    // The game's judge of a final balance: the sticky bonus off, lost at 0 or below (the even game)
    // or below the bet in force (a paytable game), the cap on what is kept.
    PlayerEnd Judge(std::int64_t balance, std::uint32_t bet, bool switched) const {
        const bool sticky = m_p.stickyBonus != 0;
        const std::int64_t unit = m_even ? 1 : 100;
        const std::int64_t bonus = std::int64_t{m_p.bonus} * unit;
        const bool lost = m_even ? balance <= (sticky ? bonus : 0)
                                 : balance < std::int64_t{bet} * 100 || (sticky && balance <= bonus);
        const std::int64_t kept = lost ? 0 : sticky ? balance - bonus : balance;
        const std::int64_t cap = std::int64_t{m_inputs.terms.maxCashout} * unit;
        const std::int64_t cash = cap != 0 && kept > cap ? cap : kept;
        return {balance, kept, cash, lost, switched, false, false};
    }

    const RunInputs& m_inputs;
    const SimParams& m_p;
    bool m_even;
    std::int32_t m_prepared;
    std::int32_t m_winDraws;
    std::vector<std::int64_t> m_thresholds;
    bool m_switchOn;
    sim::SimRandom m_random;
};

// Cents paid back: the percent of what the cash falls short of the deposit, rounded down, at most the limit.
std::int64_t CashbackOf(const OfferTerms& terms, std::int64_t depositCents, std::int64_t cashCents) {
    if (terms.cashbackPercent == 0 || cashCents >= depositCents) return 0;
    const std::int64_t back = (depositCents - cashCents) * terms.cashbackPercent / 100;
    const std::int64_t most = std::int64_t{terms.cashbackMax} * 100;
    return terms.cashbackMax != 0 && back > most ? most : back;
}

// One run by the model: `prepared` is the record PrepareRun left.
Played PlayModel(const RunInputs& inputs, std::uint32_t seed, const SimResults& prepared) {
    const SimParams& p = inputs.params;
    const bool even = sim::IsEven(inputs.game);
    const std::int64_t unit = even ? 1 : 100;
    const bool inCents = !even || inputs.terms.cashbackPercent != 0;
    const std::int64_t depositCents = std::int64_t{p.deposit} * 100;
    Model model(inputs, prepared.rounds, seed);

    Played played;
    played.tally.drawsPerRound = even ? 1 : 2;
    SimResults r = prepared;
    if (!even) r.winProbability = PlayedWin(inputs.game);
    std::int32_t lost = 0, inRange = 0, switched = 0;
    unsigned __int128 keptSum = 0;
    for (std::int32_t i = 0; i < p.simulationCount; ++i) {
        const PlayerEnd end = model.Play(i, p.simulationCount);
        const std::int64_t back = CashbackOf(inputs.terms, depositCents, end.cash * 100 / unit);
        played.tally.cashbackSum += static_cast<std::uint64_t>(back);
        keptSum += static_cast<std::uint64_t>(inCents ? end.cash * (100 / unit) + back : end.cash);
        if (end.withdrawn) ++played.tally.withdrawnCount;
        if (end.bonusPlayed) ++played.tally.bonusPlayedCount;
        if (end.cash != end.kept) ++played.tally.cappedCount;
        if (end.cash * (100 / unit) + back > depositCents) ++played.tally.profitCount;
        // The even game reads the range's bounds signed, a paytable game in dollars as they are.
        const std::int64_t from = even ? std::int64_t{static_cast<std::int32_t>(p.rangeStart)} : p.rangeStart * 100ll;
        const std::int64_t to = even ? std::int64_t{static_cast<std::int32_t>(p.rangeEnd)} : p.rangeEnd * 100ll;
        if (from <= end.balance && end.balance <= to) ++inRange;
        if (end.switched) ++switched;
        if (end.balance > 0) {
            std::int64_t bucket = kBuckets - 1;
            if (even) {
                const auto top = static_cast<std::int32_t>(static_cast<std::uint32_t>(kBuckets) * p.histogramGap);
                if (end.balance <= top) bucket = (end.balance - 1) / p.histogramGap;
            } else if (p.histogramGap != 0) {
                bucket = std::min<std::int64_t>((end.balance - 1) / (std::int64_t{p.histogramGap} * 100), kBuckets - 1);
            }
            ++r.histogram[static_cast<std::size_t>(bucket)];
        }
        // The hook sees this player in range, switched and in the histogram, but not yet among the lost.
        if (i % 100 == 0) {
            r.lostPercent = lost;
            r.inRangePercent = inRange;
            r.newBetPercent = switched;
            r.rounds = inputs.terms.parachute ? prepared.rounds : model.Limit(i, p.simulationCount);
            played.progress.push_back(test::BitsOf(r, i));
            r.reportText = "at " + std::to_string(i);
        }
        if (end.lost) ++lost;
    }
    played.tally.roundsPlayed = model.roundsPlayed;
    played.tally.wageredSum = model.wagered;
    const double count = p.simulationCount;
    r.rounds = prepared.rounds;
    r.lostPercent = lost / count * 100.0;
    r.inRangePercent = inRange / count * 100.0;
    r.newBetPercent = switched / count * 100.0;
    if (p.simulationCount > 0) {
        r.averageWin = inCents ? static_cast<double>(keptSum) / 100.0 / count - static_cast<double>(p.deposit)
                               : static_cast<double>(keptSum) / count - static_cast<double>(p.deposit);
    }
    played.final = test::BitsOf(r);
    return played;
}

template <class Engine>
Played PlayEngine(const RunInputs& inputs, std::uint32_t seed, const SimResults& prepared, Engine engine) {
    Played played;
    SimResults r = prepared;
    const ProgressHook hook = [&](std::int32_t i) {
        played.progress.push_back(test::BitsOf(r, i));
        r.reportText = "at " + std::to_string(i);
    };
    played.stats = engine(RunRequest{.inputs = inputs, .seed = seed, .progress = hook}, r);
    played.tally = TallyOf(played.stats);
    played.final = test::BitsOf(r);
    return played;
}

void ExpectSame(const Played& got, const Played& expected) {
    EXPECT_EQ(got.final, expected.final);
    EXPECT_EQ(got.tally, expected.tally);
    EXPECT_EQ(got.progress, expected.progress);
}

void ExpectFigure(double got, double expected, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << what << ": " << got;
        return;
    }
    EXPECT_NEAR(got, expected, 1e-12 * std::max(1.0, std::abs(expected))) << what;
}

struct Case {
    const char* name;
    const char* game;
    SimParams params;
    OfferTerms terms = {};
    std::uint32_t seed = 1;
};

// The model, the reference engine and every path of the fast engine play `c`; returns the reference's run.
Played CheckCase(const Case& c) {
    SCOPED_TRACE(c.name);
    const RunInputs inputs{c.params, c.terms, GameNamed(c.game)};
    const auto refusal = sim::CheckTerms(inputs);
    if (refusal) {
        ADD_FAILURE() << refusal->reason;
        return {};
    }
    SimResults prepared;
    prepared.reportText = "before";
    sim::PrepareRun(inputs, prepared);

    const Played model = PlayModel(inputs, c.seed, prepared);
    const Played reference = PlayEngine(inputs, c.seed, prepared, [](const RunRequest& request, SimResults& r) {
        return RunSimulationsReference(request, r);
    });
    {
        SCOPED_TRACE("reference");
        ExpectSame(reference, model);
    }
    for (EnginePath path : SupportedEnginePaths()) {
        SCOPED_TRACE(EnginePathName(path));
        const Played fast = PlayEngine(inputs, c.seed, prepared, [path](RunRequest request, SimResults& r) {
            request.path = path;
            return RunSimulations(request, r);
        });
        ExpectSame(fast, model);
        EXPECT_EQ(fast.stats, reference.stats);
    }
    // The offer's figures are the tallies per player.
    const double n = c.params.simulationCount;
    const sim::OfferFigures figures = RunOfferFigures(c.params, reference.stats);
    ExpectFigure(figures.withdrawnPercent, static_cast<double>(model.tally.withdrawnCount) / n * 100.0, "withdrawn");
    ExpectFigure(figures.bonusPlayedPercent, static_cast<double>(model.tally.bonusPlayedCount) / n * 100.0,
                 "bonus played");
    ExpectFigure(figures.averageCashback, static_cast<double>(model.tally.cashbackSum) / 100.0 / n, "cashback");
    ExpectFigure(figures.averageWagered, static_cast<double>(model.tally.wageredSum) / n, "wagered");
    ExpectFigure(figures.profitPercent, static_cast<double>(model.tally.profitCount) / n * 100.0, "profit");
    ExpectFigure(figures.cappedPercent, static_cast<double>(model.tally.cappedCount) / n * 100.0, "capped");
    return reference;
}

// deposit, bonus, WR, bet and players; the rest off: no switch, range 0..100, gap 25, WR on both.
SimParams Offer(std::uint32_t deposit, std::uint32_t bonus, std::uint32_t wagerMultiple, std::uint32_t bet,
                std::int32_t players, double houseEdge = 0.5) {
    SimParams p;
    p.bet = bet;
    p.histogramGap = 25;
    p.newBet = -1;
    p.newBetBalance = -1;
    p.houseEdge = houseEdge;
    p.bonus = bonus;
    p.deposit = deposit;
    p.wagerMultiple = wagerMultiple;
    p.rangeStart = 0;
    p.rangeEnd = 100;
    p.wagerOnDeposit = 1;
    p.wagerOnBonus = 1;
    p.simulationCount = players;
    return p;
}

SimParams WithSwitch(SimParams p, std::int32_t newBet, std::int32_t onBalance) {
    p.newBet = newBet;
    p.newBetBalance = onBalance;
    return p;
}

SimParams WithRange(SimParams p, std::uint32_t from, std::uint32_t to, std::uint32_t gap) {
    p.rangeStart = from;
    p.rangeEnd = to;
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

TEST(BonusModeEngine, ParachuteOnTheEvenGameMatchesTheModel) {
    const Case cases[] = {
        // All in at $100 with the cash-out at $200: half withdraw, half play the bonus from $100 for
        // (2000 - 100) / 5 rounds.
        {"all_in_withdraw", "even", WithRange(Offer(100, 100, 10, 5, 400), 150, 250, 25), Parachute(100, 200), 11},
        // R = 100 at a cash bet of 5: twenty cash rounds release the bonus, unless the cash reaches $40
        // first or falls below $5.
        {"release_withdraw_or_bonus", "even", OnBonusOnly(Offer(20, 50, 2, 2, 500)), Parachute(5, 40), 12},
        // The whole requirement met on cash: a certain win never reaches a cash-out of 0 and releases.
        {"released_by_cash_alone", "even", WithRange(Offer(30, 40, 1, 1, 150, kAlwaysWin), 0, 200, 10),
         Parachute(10, 0), 13},
        // A certain loss: the cash runs out before the requirement, and so does the bonus.
        {"certain_loss", "even", Offer(30, 40, 2, 1, 150, kAlwaysLose), Parachute(10, 0), 14},
        // $3 does not cover a cash bet of $5: the bonus from $53 at once, for 250 / 2 rounds.
        {"cash_bet_not_covered", "even", OnBonusOnly(Offer(3, 50, 5, 2, 300)), Parachute(5, 100), 15},
        // A cash bet of 0 is the bet; the same bet given plainly plays the same.
        {"cash_bet_default", "even", Offer(40, 60, 2, 2, 300), Parachute(0, 70), 16},
        {"cash_bet_equal_to_bet", "even", Offer(40, 60, 2, 2, 300), Parachute(2, 70), 16},
        // A bet of 0: no cash round, the bonus phase with no rounds either.
        {"bet_zero", "even", Offer(40, 60, 2, 0, 120), Parachute(0, 70), 17},
        // The switch in the bonus phase, on landing on $120: (limit - j - 1) x 1 / 2 rounds follow.
        {"switch_in_bonus", "even", WithRange(WithSwitch(Offer(50, 100, 3, 1, 300), 2, 120), 90, 140, 5),
         Parachute(10, 0), 18},
        {"switch_down_in_bonus", "even", WithSwitch(Offer(30, 100, 2, 4, 300), 1, 92), Parachute(10, 45), 19},
        // The cap cuts the bonus phase and the released, never the withdrawn $300.
        {"cap", "even", WithRange(Offer(100, 100, 2, 5, 400), 0, 400, 50), Parachute(20, 300, {.maxCashout = 150}), 20},
        {"cap_released", "even", OnBonusOnly(Offer(60, 100, 1, 2, 300)), Parachute(10, 120, {.maxCashout = 110}), 21},
        // 51 x 100 / 40 = 127 dollars, truncated: the bonus phase plays (127 - 4k) / 3 rounds.
        {"part_contribution", "even", Offer(30, 21, 1, 3, 400), Parachute(4, 45, {.contributionPercent = 40}), 22},
        // R = 0 releases at once: every player keeps deposit + bonus, under the cap.
        {"no_requirement", "even", Offer(30, 21, 0, 3, 200), Parachute(4, 45, {.maxCashout = 40}), 23},
        // Players across the progress calls.
        {"many_players", "even", WithSwitch(Offer(20, 30, 3, 1, 1001), 3, 36), Parachute(2, 26), 24},
        {"no_players", "even", Offer(20, 30, 3, 1, 0), Parachute(2, 26), 25},
    };
    for (const Case& c : cases) CheckCase(c);
}

TEST(BonusModeEngine, ParachuteOnPaytableGamesMatchesTheModel) {
    const Case cases[] = {
        // All in on red at $50 with the cash-out at $100.
        {"all_in_withdraw", "roulette-eu-red", WithRange(Offer(50, 50, 10, 2, 400), 80, 120, 10), Parachute(50, 100),
         31},
        // Fractional returns: the cash phase ends on all three ends.
        {"release_withdraw_or_bonus", "fractions", OnBonusOnly(Offer(20, 30, 2, 1, 500)), Parachute(3, 35), 32},
        {"released_by_cash_alone", "jacks-or-better-9-6", OnBonusOnly(Offer(200, 20, 2, 1, 300)), Parachute(4, 0), 33},
        {"cash_bet_not_covered", "slot-example-steady", OnBonusOnly(Offer(2, 50, 4, 1, 300)), Parachute(5, 60), 34},
        {"cash_bet_default", "roulette-eu-dozen", Offer(40, 60, 2, 2, 300), Parachute(0, 70), 35},
        {"cash_bet_equal_to_bet", "roulette-eu-dozen", Offer(40, 60, 2, 2, 300), Parachute(2, 70), 35},
        // The switch balance $110 lies above deposit + bonus, so above every bonus-phase start too.
        {"switch_up_in_bonus", "jacks-or-better-9-6", WithSwitch(Offer(40, 60, 3, 1, 300), 2, 110), Parachute(5, 0),
         36},
        // The switch balance $20 lies at or below every bonus-phase start ($30 or more).
        {"switch_down_in_bonus", "roulette-eu-red", WithSwitch(Offer(40, 30, 2, 3, 300), 1, 20), Parachute(5, 55), 37},
        {"cap_and_contribution", "slot-example-steady", WithRange(Offer(40, 60, 2, 1, 300), 0, 150, 10),
         Parachute(4, 60, {.contributionPercent = 50, .maxCashout = 70}), 38},
        // Half the stake back every round: the cash falls 50 cents a round to below the cash bet.
        {"half_back", "half_back", OnBonusOnly(Offer(10, 20, 3, 2, 120)), Parachute(3, 0), 39},
        {"many_players", "fractions", Offer(10, 10, 2, 1, 1001), Parachute(2, 14), 40},
        // Ten cash rounds of $1 at half back leave $5, released with the $1 bonus: the $6 is kept whole,
        // though it would not cover the bonus phase's bet of $7.
        {"released_below_the_bet", "half_back", OnDepositOnly(Offer(10, 1, 1, 7, 20)), Parachute(1, 0), 41},
    };
    for (const Case& c : cases) CheckCase(c);
}

TEST(BonusModeEngine, CashbackMatchesTheModel) {
    const Case cases[] = {
        // The even game, with the halfway rule: 6000 prepared rounds.
        {"even_defaults", "even", Offer(100, 100, 30, 1, 300), Cashback(20, 0), 41},
        {"even_limited", "even", Offer(100, 100, 30, 5, 300), Cashback(50, 30), 42},
        // No bonus: a plain deposit played through, a part of its loss paid back.
        {"even_no_bonus", "even", OnDepositOnly(Offer(100, 0, 3, 2, 400)), Cashback(15, 0), 43},
        {"even_no_bonus_limited", "even", OnDepositOnly(Offer(100, 0, 3, 2, 400)), Cashback(15, 10), 43},
        {"even_sticky_switch", "even", Sticky(WithSwitch(Offer(100, 100, 5, 2, 300), 5, 250)), Cashback(100, 0), 44},
        {"even_cap_above_deposit", "even", Offer(100, 100, 5, 2, 300), Cashback(30, 0, {.maxCashout = 150}), 45},
        // A cap below the deposit: the loss is counted from the cash the player takes away.
        {"even_cap_below_deposit", "even", Offer(100, 100, 5, 2, 300), Cashback(30, 0, {.maxCashout = 60}), 45},
        {"even_all_back", "even", Offer(50, 50, 40, 5, 300, 3.0), Cashback(100, 0), 46},
        // Paytable games: cents rounded down.
        {"fractions", "fractions", Offer(30, 20, 4, 1, 500), Cashback(33, 0), 47},
        {"fractions_limited", "fractions", Offer(30, 20, 4, 1, 500), Cashback(33, 4), 47},
        {"video_poker_no_bonus", "jacks-or-better-9-6", OnDepositOnly(Offer(50, 0, 4, 1, 300)), Cashback(10, 0), 48},
        {"slot_sticky_switch", "slot-example-jackpot", Sticky(WithSwitch(Offer(50, 50, 3, 1, 300), 2, 130)),
         Cashback(25, 0, {.maxCashout = 120}), 49},
        {"half_back", "half_back", OnDepositOnly(Offer(10, 0, 1, 3, 10)), Cashback(33, 0), 50},
    };
    for (const Case& c : cases) CheckCase(c);
}

TEST(BonusModeEngine, CashbackWithParachuteMatchesTheModel) {
    const Case cases[] = {
        {"even_all_in", "even", Offer(100, 100, 10, 5, 400), Parachute(100, 200, Cashback(25, 0)), 51},
        {"even_limited_cap", "even", OnBonusOnly(Offer(20, 50, 2, 2, 500)),
         Parachute(5, 40, Cashback(40, 6, {.maxCashout = 45})), 52},
        {"even_no_bonus", "even", OnDepositOnly(Offer(50, 0, 2, 2, 300)), Parachute(5, 80, Cashback(10, 0)), 53},
        {"fractions", "fractions", Offer(20, 10, 10, 1, 500), Parachute(3, 35, Cashback(33, 4)), 54},
        {"red_all_in", "roulette-eu-red", Offer(50, 50, 10, 2, 400), Parachute(50, 100, Cashback(50, 0)), 55},
    };
    for (const Case& c : cases) CheckCase(c);
}

// With neither mode on, the other fields of the modes change nothing: every record and figure is
// as with default terms, and as the model plays it.
TEST(BonusModeEngine, ModesOffPlayAsWithoutTerms) {
    const Case cases[] = {
        {"even_defaults", "even", Offer(100, 100, 30, 1, 300), {}, 61},
        {"even_sticky_switch_cap",
         "even",
         Sticky(WithSwitch(Offer(100, 100, 5, 2, 300), 5, 250)),
         {.contributionPercent = 50, .maxCashout = 150},
         62},
        {"even_halfway", "even", OnDepositOnly(Offer(51, 0, 1, 1, 201, kAlwaysWin)), {}, 63},
        {"video_poker", "jacks-or-better-9-6", Offer(100, 100, 5, 1, 300), {}, 64},
        {"fractions_sticky_cap", "fractions", Sticky(Offer(30, 40, 3, 2, 500)), {.maxCashout = 50}, 65},
        {"red_switch", "roulette-eu-red", WithSwitch(Offer(100, 100, 6, 5, 300), 1, 150), {}, 66},
    };
    for (const Case& c : cases) {
        const Played plain = CheckCase(c);
        // The other fields of the modes set, both modes off.
        Case stray = c;
        stray.terms.cashBet = 3;
        stray.terms.cashOutAt = 2 * c.params.deposit + 7;
        stray.terms.cashbackMax = 9;
        const RunInputs inputs{stray.params, stray.terms, GameNamed(stray.game)};
        SCOPED_TRACE(c.name);
        if (sim::CheckTerms(inputs)) continue;  // refused, so never played
        const Played withStray = CheckCase(stray);
        EXPECT_EQ(withStray.final, plain.final);
        EXPECT_TRUE(withStray.stats == plain.stats);
    }
}

TEST(BonusModeEngine, RefusesWhatTheModesForbid) {
    struct RefusalCase {
        const char* name;
        SimParams params;
        OfferTerms terms;
        std::optional<Input> refused;
    };
    const SimParams offer = Offer(100, 100, 10, 2, 100);
    const RefusalCase cases[] = {
        {"parachute", offer, Parachute(5, 150), {}},
        {"parachute_sticky", Sticky(offer), Parachute(5, 150), Input::kParachute},
        {"cash_out_at_deposit", offer, Parachute(5, 100), Input::kCashOutAt},
        {"cash_out_below_deposit", offer, Parachute(5, 40), Input::kCashOutAt},
        {"cash_out_just_above_deposit", offer, Parachute(5, 101), {}},
        {"cash_out_never", offer, Parachute(5, 0), {}},
        {"cash_bet_at_max_bet", offer, Parachute(5, 0, {.maxBet = 5}), {}},
        {"cash_bet_above_max_bet", offer, Parachute(6, 0, {.maxBet = 5}), Input::kCashBet},
        {"cashback_full", offer, Cashback(100, 0), {}},
        {"cashback_above_full", offer, Cashback(101, 0), Input::kCashback},
        {"cashback_sticky", Sticky(offer), Cashback(30, 20), {}},
        {"cashback_no_bonus", OnDepositOnly(Offer(100, 0, 10, 2, 100)), Cashback(30, 20), {}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = sim::CheckTerms({c.params, c.terms, sim::EvenGame()});
        ASSERT_EQ(refusal.has_value(), c.refused.has_value()) << (refusal ? refusal->reason : "accepted");
        if (refusal) {
            EXPECT_EQ(refusal->input, *c.refused) << refusal->reason;
        }
    }
}

}  // namespace
}  // namespace dravolin::engine
