/*
 * Replays a run's players one after another from a single seeded generator, following the game and
 * offer rules. It then checks the results bit for bit against the reference engine and against
 * every path of the fast engine. Model holds the generator, the run-wide totals of rounds and
 * wagered bets, and a round counter that is reset for each player. Play decides between direct
 * play and a cash phase that ends in release, withdrawal or bonus play; PlayGame then plays the
 * rounds, and Judge or Expired builds the PlayerEnd. PlayModel folds each PlayerEnd into tallies,
 * a progress snapshot every 100th player and the final figures, and PlayEngine records the same
 * things from an engine through its progress hook. CheckCase prepares the run, plays all three and
 * compares them, together with the offer's figures.
 */
#include "RunModel.h"

#include "GameModels.h"

#include "engine/OfferFigures.h"
#include "sim/RunRules.h"
#include "sim/SimRandom.h"
#include "sim/TermsCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace dravolin::engine::model {
namespace {

using test::CashbackOf;
using test::EvenWinDraws;
using test::PlayedWin;
using test::Requirement;

constexpr int kBuckets = sim::kHistogramBuckets;

// How one player ended, in the game's money: dollars for the even game, cents for a paytable game.
struct PlayerEnd {
    // The balance the player finished on, before any judging: on the even game it can be at or
    // below 0.
    std::int64_t balance = 0;
    std::int64_t kept = 0;  // what the rules leave the player, before the cap
    std::int64_t cash = 0;  // after the cap
    // Set only by Judge, so players that expire or withdraw are never counted as lost.
    bool lost = false;
    // Whether PlayGame moved this player to the new bet; the switch happens at most once per
    // player.
    bool switched = false;
    // Set only when the cash phase reached the cash-out balance; in that case the bonus is never
    // added.
    bool withdrawn = false;
    // Set for every cash-phase player who goes on to bonus play, including one who could not
    // afford a single cash round.
    bool bonusPlayed = false;
    // Set by Expired alone: the deadline stopped a player who still had rounds to play.
    bool expired = false;
};

// One run's players, one after another from one generator, by the rules written out afresh.
class Model {
public:
    // m_switchOn needs a positive new bet and a switch balance that covers it. The deadline is
    // widened to 64 bits before the multiplication, and it is 0, meaning no deadline, when either
    // hours or rounds per hour is 0.
    Model(const RunInputs& inputs, std::int32_t preparedRounds, std::uint32_t seed)
        : m_inputs(inputs), m_p(inputs.params), m_even(sim::IsEven(inputs.game)), m_prepared(preparedRounds),
          m_winDraws(EvenWinDraws(inputs.params.houseEdge)), m_thresholds(test::ModelThresholds(inputs.game)),
          m_switchOn(m_p.newBet > 0 && m_p.newBetBalance > 0 && m_p.newBetBalance >= m_p.newBet),
          m_deadline(std::uint64_t{inputs.terms.hours} * inputs.terms.roundsPerHour) {
        // Seeded once per run, so every player draws from the same stream in turn, and the order
        // of players changes each player's rounds.
        m_random.Seed(seed);
    }

    // The round limit player `index` of `count` plays outside a parachute bonus: on the even game
    // the second half plays one round more once the prepared rounds pass 50.
    std::int32_t Limit(std::int32_t index, std::int32_t count) const {
        // Example: with 51 prepared rounds and 4 players, players 0 and 1 play 51 rounds while
        // players 2 and 3 play 52; with 5 players, only players 0 and 1 keep 51.
        if (!m_even || m_prepared <= 50 || index < count / 2) return m_prepared;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_prepared) + 1u);
    }

    PlayerEnd Play(std::int32_t index, std::int32_t count) {
        // Resets the count that Caught compares with the deadline, so each player's deadline
        // counts only that player's own rounds.
        m_playerRounds = 0;
        if (!sim::HasCashPhase(m_inputs.terms)) {
            // Without a cash phase the player starts on deposit plus bonus: 100 and 50 give 150 on
            // the even game (in 32-bit dollars) or 15000 cents on a paytable.
            const std::int64_t start = m_even ? static_cast<std::int32_t>(m_p.deposit + m_p.bonus)
                                              : (std::int64_t{m_p.deposit} + m_p.bonus) * 100;
            return PlayGame(start, Limit(index, count));
        }
        const std::uint64_t requirement = Requirement(m_inputs);
        // A cash bet of 0 in the terms falls back to the run's bet.
        const std::uint32_t cashBet = m_inputs.terms.cashBet != 0 ? m_inputs.terms.cashBet : m_p.bet;
        const std::int64_t unit = m_even ? 1 : 100;
        const std::int64_t bonus = std::int64_t{m_p.bonus} * unit;
        // The cash phase starts from the deposit alone; the bonus is added only after the phase
        // ends.
        std::int64_t balance = m_even ? static_cast<std::int32_t>(m_p.deposit) : std::int64_t{m_p.deposit} * 100;
        std::uint64_t cashRounds = 0;
        // kBonus stays the default when a requirement exists but the cash bet is 0 or the deposit
        // cannot cover one cash bet, so such a player goes straight to bonus play with no cash
        // rounds.
        enum class Next { kRelease, kBonus, kWithdraw } next = Next::kBonus;
        if (requirement == 0) {
            next = Next::kRelease;
        } else if (cashBet != 0 && balance >= cashBet * unit) {
            // Each round's checks run in this order: cash-out first, then the requirement, then
            // the deadline, then affordability. A round that both reaches the cash-out balance and
            // meets the requirement therefore counts as a withdrawal.
            for (;;) {
                balance = Round(balance, cashBet);
                ++cashRounds;
                if (m_inputs.terms.cashOutAt != 0 && balance >= std::int64_t{m_inputs.terms.cashOutAt} * unit) {
                    next = Next::kWithdraw;
                    break;
                }
                // Example: with a requirement of 100 and a cash bet of 10, the bonus is released
                // after the 10th cash round unless the player withdrew earlier.
                if (cashRounds * cashBet >= requirement) {
                    next = Next::kRelease;
                    break;
                }
                // The deadline is checked after the round, so a player caught here has played
                // exactly the deadline's rounds and would have played on.
                if (Caught()) return Expired(balance, false);
                if (balance < cashBet * unit) {
                    next = Next::kBonus;
                    break;
                }
            }
        }
        // A withdrawal keeps the whole balance, uncapped, and the bonus is never added; the fields
        // are balance, kept, cash, lost, switched, withdrawn, bonusPlayed and expired.
        if (next == Next::kWithdraw) return {balance, balance, balance, false, false, true, false};
        // On the even game the bonus is added in unsigned 32-bit arithmetic and read back as
        // signed, so it wraps just as the even game's other 32-bit sums do.
        balance = m_even ? static_cast<std::int32_t>(static_cast<std::uint32_t>(balance) + m_p.bonus) : balance + bonus;
        if (next == Next::kRelease) {
            // Kept whole under the cap, whatever bet the bonus phase would have played.
            const std::int64_t kept = balance > 0 ? balance : 0;
            const std::int64_t cap = std::int64_t{m_inputs.terms.maxCashout} * unit;
            // A cap of 0 means no cap. Example: a cap of 200 with 350 kept gives a cash of 200,
            // and PlayModel counts that player as capped.
            return {balance, kept, cap != 0 && kept > cap ? cap : kept, false, false, false, false};
        }
        // The bonus rounds are what is left of the requirement divided by the bet, rounded down.
        // Example: a requirement of 1000, 30 cash rounds at 10 and a bet of 25 give 700 / 25 = 28
        // rounds. Whenever bonus play is reached, the cash rounds are below the requirement, so
        // the subtraction cannot go negative; a bet of 0 plays no rounds.
        const std::uint64_t rounds = m_p.bet == 0 ? 0 : (requirement - cashRounds * cashBet) / m_p.bet;
        // Bonus play uses this count in place of Limit, so the halfway rule does not apply here.
        PlayerEnd end = PlayGame(balance, static_cast<std::int64_t>(rounds));
        end.bonusPlayed = true;
        return end;
    }

    // Run-wide totals over every player and phase; wagered adds up the bet of each round in
    // dollars.
    std::uint64_t roundsPlayed = 0;
    unsigned __int128 wagered = 0;

private:
    // One round at `bet` dollars: the even game's win or loss of the bet in 32-bit arithmetic,
    // a paytable's bet x (returns - 1) in cents.
    std::int64_t Round(std::int64_t balance, std::uint32_t bet) {
        ++roundsPlayed;
        ++m_playerRounds;
        wagered += bet;
        if (m_even) {
            // The even game uses one draw a round; it wins when the draw falls below m_winDraws,
            // which is derived from the house edge.
            const bool won = m_random.Draw() < m_winDraws;
            const std::uint32_t bits = static_cast<std::uint32_t>(balance);
            // The bet is added or taken off on the unsigned bits and the result is read as signed,
            // so the balance wraps as 32-bit dollars would.
            return static_cast<std::int32_t>(won ? bits + bet : bits - bet);
        }
        // A paytable round takes two draws, the first weighted by 32768, combined into a single
        // number u.
        const std::int64_t u = std::int64_t{m_random.Draw()} * 32768 + m_random.Draw();
        std::size_t k = 0;
        while (!(u < m_thresholds[k])) ++k;
        // Example: a bet of 2 dollars on an outcome returning 150 cents adds 2 × 50 = 100 cents,
        // and a return of 0 takes away 200 cents.
        return balance + std::int64_t{bet} * (m_inputs.game.outcomes[k].returnsCents - 100);
    }

    // The game's own play from `balance` for at most `limit` rounds, with the bet switch.
    PlayerEnd PlayGame(std::int64_t balance, std::int64_t limit) {
        std::uint32_t bet = m_p.bet;
        bool switched = false;
        if (m_even) {
            auto evenLimit = static_cast<std::int32_t>(limit);
            // The deadline is checked before each round, so a player who uses up the limit exactly
            // at the deadline is judged normally instead of expiring.
            for (std::int32_t j = 0; j < evenLimit && balance > 0; ++j) {
                if (Caught()) return Expired(balance, switched);
                balance = Round(balance, bet);
                // On the even game the switch happens only when the balance lands exactly on the
                // switch balance, and only once.
                if (m_switchOn && !switched && balance == m_p.newBetBalance) {
                    switched = true;
                    // The rounds left are rescaled so the same money is wagered at the new bet.
                    // Example: with a limit of 100, a switch after 40 rounds, a bet of 5 and a new
                    // bet of 10, the 60 rounds left become 30 and the limit becomes 70.
                    const std::uint32_t further =
                        (static_cast<std::uint32_t>(evenLimit) - static_cast<std::uint32_t>(j) - 1u) * m_p.bet /
                        static_cast<std::uint32_t>(m_p.newBet);
                    evenLimit = static_cast<std::int32_t>(static_cast<std::uint32_t>(j) + 1u + further);
                    bet = static_cast<std::uint32_t>(m_p.newBet);
                }
            }
        } else {
            // The direction of the switch depends on deposit plus bonus in cents, not on the
            // balance passed in. A switch balance above that amount triggers on rising to it or
            // beyond; otherwise it triggers on falling to it or below, and only if the new bet can
            // then be covered.
            const std::int64_t start = (std::int64_t{m_p.deposit} + m_p.bonus) * 100;
            const std::int64_t switchAt = std::int64_t{m_p.newBetBalance} * 100;
            // A paytable player plays only while the balance covers the bet currently in force.
            for (std::int64_t j = 0; j < limit && balance >= std::int64_t{bet} * 100; ++j) {
                if (Caught()) return Expired(balance, switched);
                balance = Round(balance, bet);
                if (m_switchOn && !switched && (switchAt > start ? balance >= switchAt : balance <= switchAt) &&
                    balance >= std::int64_t{m_p.newBet} * 100) {
                    switched = true;
                    // Uses the same bet-ratio rescale as the even game, but in 64-bit signed
                    // arithmetic.
                    limit = j + 1 + (limit - j - 1) * std::int64_t{m_p.bet} / m_p.newBet;
                    bet = static_cast<std::uint32_t>(m_p.newBet);
                }
            }
        }
        // Judge is given the bet in force, which may be the new bet, because a paytable player who
        // cannot cover it counts as lost.
        return Judge(balance, bet, switched);
    }

    // Whether the deadline has come for a player who would play on.
    bool Caught() const { return m_deadline != 0 && m_playerRounds == m_deadline; }

    // A player the deadline caught: the bonus and its winnings gone, the smaller of the balance and
    // the deposit kept, uncapped and not lost.
    PlayerEnd Expired(std::int64_t balance, bool switched) const {
        // Example: with a deposit of 100, a balance of 250 keeps 100, a balance of 40 keeps 40,
        // and a balance of −5 keeps 0.
        const std::int64_t deposit = std::int64_t{m_p.deposit} * (m_even ? 1 : 100);
        const std::int64_t kept = std::max<std::int64_t>(0, std::min(balance, deposit));
        return {balance, kept, kept, false, switched, false, false, true};
    }

    // The game's judge of a final balance: the sticky bonus off, lost at 0 or below (the even game)
    // or below the bet in force (a paytable game), the cap on what is kept.
    PlayerEnd Judge(std::int64_t balance, std::uint32_t bet, bool switched) const {
        const bool sticky = m_p.stickyBonus != 0;
        const std::int64_t unit = m_even ? 1 : 100;
        const std::int64_t bonus = std::int64_t{m_p.bonus} * unit;
        // Example on the even game with a sticky bonus of 50: a balance of 50 is lost, while 80
        // keeps 30. On a paytable with a bet of 2, a balance of 150 cents is lost even with no
        // sticky bonus.
        const bool lost = m_even ? balance <= (sticky ? bonus : 0)
                                 : balance < std::int64_t{bet} * 100 || (sticky && balance <= bonus);
        const std::int64_t kept = lost ? 0 : sticky ? balance - bonus : balance;
        const std::int64_t cap = std::int64_t{m_inputs.terms.maxCashout} * unit;
        const std::int64_t cash = cap != 0 && kept > cap ? cap : kept;
        return {balance, kept, cash, lost, switched, false, false};
    }

    // References into the caller's inputs, so a Model must not outlive the RunInputs it was built
    // from.
    const RunInputs& m_inputs;
    const SimParams& m_p;
    bool m_even;
    std::int32_t m_prepared;
    std::int32_t m_winDraws;
    // Compared in order against each paytable round's combined draw to pick its outcome.
    std::vector<std::int64_t> m_thresholds;
    bool m_switchOn;
    std::uint64_t m_deadline;  // rounds; 0: none
    std::uint64_t m_playerRounds = 0;
    sim::SimRandom m_random;
};

// The hook snapshots the results before writing the "at i" text, just as PlayModel does, so each
// snapshot carries the text of the call before it, and the first carries the text of prepared.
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

// RunStats are not compared here, since the model has none; CheckCase compares them between the
// engines.
void ExpectSame(const Played& got, const Played& expected) {
    EXPECT_EQ(got.final, expected.final);
    EXPECT_EQ(got.tally, expected.tally);
    EXPECT_EQ(got.progress, expected.progress);
}

// An expected NaN must be matched by a NaN. Otherwise the tolerance is relative with a floor of 1:
// an expected 250 allows 2.5e-10, and an expected 0.3 allows 1e-12.
void ExpectFigure(double got, double expected, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << what << ": " << got;
        return;
    }
    EXPECT_NEAR(got, expected, 1e-12 * std::max(1.0, std::abs(expected))) << what;
}

}  // namespace

// Googletest uses this overload to print a Tally when a check fails; the 128-bit sums are
// converted to double for printing.
void PrintTo(const Tally& t, std::ostream* os) {
    *os << "{rounds " << t.roundsPlayed << ", profit " << t.profitCount << ", capped " << t.cappedCount << ", wagered "
        << static_cast<double>(t.wageredSum) << ", kept " << static_cast<double>(t.keptSum) << ", withdrawn "
        << t.withdrawnCount << ", bonus played " << t.bonusPlayedCount << ", cashback "
        << static_cast<double>(t.cashbackSum) << ", draws " << t.drawsPerRound << ", expired " << t.expiredCount << '}';
}

// Copies only the figures the model can reproduce, in the order of Tally's fields.
Tally TallyOf(const RunStats& s) {
    return {s.roundsPlayed,   s.profitCount,      s.cappedCount, s.wageredSum,    s.keptSum,
            s.withdrawnCount, s.bonusPlayedCount, s.cashbackSum, s.drawsPerRound, s.expiredCount};
}

// One run by the model: `prepared` is the record PrepareRun left.
Played PlayModel(const RunInputs& inputs, std::uint32_t seed, const SimResults& prepared) {
    const SimParams& p = inputs.params;
    const bool even = sim::IsEven(inputs.game);
    const std::int64_t unit = even ? 1 : 100;
    // Kept sums are in cents for paytables and whenever cashback is on, so that cashback cents can
    // be added. Example: an even-game cash of 120 with cashback adds 12000 plus the cashback.
    const bool inCents = !even || inputs.terms.cashbackPercent != 0;
    const std::int64_t depositCents = std::int64_t{p.deposit} * 100;
    Model model(inputs, prepared.rounds, seed);

    Played played;
    // Matches Round: one draw a round on the even game and two on a paytable.
    played.tally.drawsPerRound = even ? 1 : 2;
    SimResults r = prepared;
    if (!even) r.winProbability = PlayedWin(inputs.game);
    std::int32_t lost = 0, inRange = 0, switched = 0;
    unsigned __int128 keptSum = 0;
    for (std::int32_t i = 0; i < p.simulationCount; ++i) {
        const PlayerEnd end = model.Play(i, p.simulationCount);
        // The cashback is worked out from the deposit and the cash, both in cents.
        const std::int64_t back = CashbackOf(inputs.terms, depositCents, end.cash * 100 / unit);
        played.tally.cashbackSum += static_cast<std::uint64_t>(back);
        keptSum += static_cast<std::uint64_t>(inCents ? end.cash * (100 / unit) + back : end.cash);
        if (end.withdrawn) ++played.tally.withdrawnCount;
        if (end.bonusPlayed) ++played.tally.bonusPlayedCount;
        if (end.expired) ++played.tally.expiredCount;
        // A player counts as capped exactly when the cap lowered the cash below what was kept.
        if (end.cash != end.kept) ++played.tally.cappedCount;
        // A profit means that cash plus cashback, in cents, beats the deposit in cents.
        if (end.cash * (100 / unit) + back > depositCents) ++played.tally.profitCount;
        // The even game reads the range's bounds signed, a paytable game in dollars as they are.
        const std::int64_t from = even ? std::int64_t{static_cast<std::int32_t>(p.rangeStart)} : p.rangeStart * 100ll;
        const std::int64_t to = even ? std::int64_t{static_cast<std::int32_t>(p.rangeEnd)} : p.rangeEnd * 100ll;
        if (from <= end.balance && end.balance <= to) ++inRange;
        if (end.switched) ++switched;
        // Only positive balances enter the histogram. On the even game, buckets are histogramGap
        // dollars wide: with a gap of 10, balances 1 to 10 go to bucket 0 and 11 to 20 to bucket
        // 1. Anything above the top, or a paytable run with a gap of 0, goes to the last bucket.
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
            r.rounds = sim::HasCashPhase(inputs.terms) ? prepared.rounds : model.Limit(i, p.simulationCount);
            played.progress.push_back(test::BitsOf(r, i));
            r.reportText = "at " + std::to_string(i);
        }
        if (end.lost) ++lost;
    }
    played.tally.roundsPlayed = model.roundsPlayed;
    played.tally.wageredSum = model.wagered;
    played.tally.keptSum = keptSum;
    const double count = p.simulationCount;
    // With a simulation count of 0, the divisions below are 0/0 and give NaN.
    r.rounds = prepared.rounds;
    r.lostPercent = lost / count * 100.0;
    r.inRangePercent = inRange / count * 100.0;
    r.newBetPercent = switched / count * 100.0;
    // Example with cents: kept cents of 2,400,000 over 100 players average 240 dollars, which
    // minus a deposit of 100 gives 140.
    if (p.simulationCount > 0) {
        r.averageWin = inCents ? static_cast<double>(keptSum) / 100.0 / count - static_cast<double>(p.deposit)
                               : static_cast<double>(keptSum) / count - static_cast<double>(p.deposit);
    }
    played.final = test::BitsOf(r);
    return played;
}

// The model, the reference engine and every path of the fast engine play `c`; returns the reference's run.
Played CheckCase(const Case& c, std::initializer_list<Game> own) {
    SCOPED_TRACE(c.name);
    RunInputs inputs{c.params, c.terms, test::GameNamed(c.game, own)};
    // Refused terms fail the case and return an empty Played, so no engine ever runs on them.
    const auto refusal = sim::CheckTerms(inputs);
    if (refusal) {
        ADD_FAILURE() << refusal->reason;
        return {};
    }
    SimResults prepared;
    prepared.reportText = "before";
    sim::PrepareRun(inputs, prepared);
    // The bet is replaced after PrepareRun, so the run plays a bet the preparation never saw.
    if (c.betAfterPrepare) inputs.params.bet = *c.betAfterPrepare;

    const Played model = PlayModel(inputs, c.seed, prepared);
    const Played reference = PlayEngine(inputs, c.seed, prepared, [](const RunRequest& request, SimResults& r) {
        return RunSimulationsReference(request, r);
    });
    {
        SCOPED_TRACE("reference");
        ExpectSame(reference, model);
    }
    // Each path must match the model's bits and tallies, and the reference's RunStats as a whole.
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
    const double n = inputs.params.simulationCount;
    const sim::OfferFigures figures = RunOfferFigures(inputs, reference.stats);
    ExpectFigure(figures.withdrawnPercent, static_cast<double>(model.tally.withdrawnCount) / n * 100.0, "withdrawn");
    ExpectFigure(figures.bonusPlayedPercent, static_cast<double>(model.tally.bonusPlayedCount) / n * 100.0,
                 "bonus played");
    ExpectFigure(figures.averageCashback, static_cast<double>(model.tally.cashbackSum) / 100.0 / n, "cashback");
    ExpectFigure(figures.averageWagered, static_cast<double>(model.tally.wageredSum) / n, "wagered");
    ExpectFigure(figures.profitPercent, static_cast<double>(model.tally.profitCount) / n * 100.0, "profit");
    ExpectFigure(figures.cappedPercent, static_cast<double>(model.tally.cappedCount) / n * 100.0, "capped");
    // Without a deadline both stay 0.
    const double perHour = inputs.terms.roundsPerHour;
    // Hours played are the average rounds per player divided by rounds per hour.
    if (perHour != 0) {
        ExpectFigure(figures.expiredPercent, static_cast<double>(model.tally.expiredCount) / n * 100.0, "expired");
        ExpectFigure(figures.hoursPlayed, static_cast<double>(model.tally.roundsPlayed) / n / perHour, "hours");
    } else {
        EXPECT_EQ(figures.expiredPercent, 0.0);
        EXPECT_EQ(figures.hoursPlayed, 0.0);
    }
    return reference;
}

}  // namespace dravolin::engine::model
