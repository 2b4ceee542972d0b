#pragma once

// The rules of a run that more than one engine, the exact model, the planner and the outputs
// apply: who switches, where a final balance counts, and what a player keeps.

#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"
#include "sim/constants.h"

#include <algorithm>
#include <cstdint>

namespace dravolin::sim {

// Two's-complement views of 32-bit words: amounts wrap modulo 2^32 and are compared signed.
constexpr std::int32_t AsSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::uint32_t AsUnsigned(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// The balance every player starts from: deposit + bonus modulo 2^32, read signed.
constexpr std::int32_t StartBalance(const SimParams& p) { return AsSigned(p.deposit + p.bonus); }

// Whether the bet switch can ever happen: both amounts above 0, and a balance on the switch
// balance covers the new bet. A player switches at most once, after the first round that
// leaves the balance on `newBetBalance`.
constexpr bool BetSwitchOn(const SimParams& p) {
    return p.newBet > 0 && p.newBetBalance > 0 && p.newBetBalance >= p.newBet;
}

// F(j): the rounds a player who switched after round j (0-based) plays on at the new bet when
// the round limit was `limit`: the dollars still owed at the bet over the new bet, in unsigned
// 32-bit arithmetic. Precondition: newBet above 0.
constexpr std::uint32_t SwitchFurther(std::uint32_t bet, std::int32_t newBet, std::int32_t limit, std::uint32_t j) {
    return (AsUnsigned(limit) - j - 1u) * bet / AsUnsigned(newBet);
}

// The halfway rule: above this many prepared rounds, the second half of a run plays one more.
constexpr bool HalfwayRaises(std::int32_t rounds) { return rounds > kHalfwayRoundsThreshold; }

// The round limit of the second half of a run prepared with `rounds`.
constexpr std::int32_t SecondHalfRounds(std::int32_t rounds) {
    return HalfwayRaises(rounds) ? AsSigned(AsUnsigned(rounds) + 1u) : rounds;
}

// The bounds of histogram counter `k` as every form of the histogram labels them, k x gap + 1
// to (k + 1) x gap, wrapping modulo 2^32 for gaps whose products leave the signed range.
constexpr std::int32_t BucketLower(std::uint32_t gap, int k) {
    return AsSigned(static_cast<std::uint32_t>(k) * gap + 1u);
}
constexpr std::int32_t BucketUpper(std::uint32_t gap, int k) {
    return AsSigned((static_cast<std::uint32_t>(k) + 1u) * gap);
}

// A player's end as the run scores it: what is kept of the final balance, before and after
// the cap, in the game's money (dollars for the even game, cents for a paytable game).
struct PlayerScore {
    std::int64_t kept = 0;  // the final balance, less a sticky bonus; 0 for a lost player
    std::int64_t cash = 0;  // what the cap lets the player take away of it
    bool lost = true;

    bool Lost() const { return lost; }
    bool Capped() const { return cash != kept; }
    bool Profit(std::int64_t deposit) const { return cash > deposit; }
};

// A player the deadline caught: the bonus and its winnings forfeit, the smaller of the balance
// and the deposit kept, never counted lost. The deposit is the player's own money: no cap.
constexpr PlayerScore ExpiredScore(std::int64_t balance, std::int64_t deposit) {
    const std::int64_t kept = std::max<std::int64_t>(std::min(balance, deposit), 0);
    return {kept, kept, false};
}

// How a run judges final balances: the range, the histogram counter and the cash kept.
class Judge {
public:
    Judge(const SimParams& p, const OfferTerms& terms)
        : m_rangeStart(AsSigned(p.rangeStart)), m_rangeEnd(AsSigned(p.rangeEnd)), m_gap(p.histogramGap),
          m_histogramTop(AsSigned(static_cast<std::uint32_t>(kHistogramBuckets) * p.histogramGap)), m_bonus(p.bonus),
          m_sticky(InfoOf(ModeOf(p, terms)).sticky), m_maxCashout(terms.maxCashout), m_deposit(p.deposit) {}

    bool InRange(std::int32_t balance) const { return m_rangeStart <= balance && balance <= m_rangeEnd; }

    // The histogram counter of `balance`; -1 for a balance of 0 or below, which has none.
    int Bucket(std::int32_t balance) const {
        if (balance <= 0) return -1;
        if (balance > m_histogramTop) return kLastBucket;
        return static_cast<int>((AsUnsigned(balance) - 1u) / m_gap);
    }

    // The sticky bonus comes off first; a balance not above it, or nothing left, is lost.
    std::int32_t Kept(std::int32_t balance) const {
        if (m_sticky) {
            if (balance <= AsSigned(m_bonus)) return 0;
            balance = AsSigned(AsUnsigned(balance) - m_bonus);
        }
        return balance > 0 ? balance : 0;
    }

    // The cap cuts what is kept, never the balance the range and histogram see.
    std::int64_t Cash(std::int32_t kept) const {
        return m_maxCashout != kNoCashoutCap && kept > std::int64_t{m_maxCashout} ? m_maxCashout : kept;
    }

    PlayerScore Score(std::int32_t balance) const {
        const std::int32_t kept = Kept(balance);
        return {kept, Cash(kept), kept == 0};
    }

    // The even game's score needs no bet: a balance above 0 plays on whatever the bet.
    PlayerScore Score(std::int64_t balance, std::uint32_t) const { return Score(static_cast<std::int32_t>(balance)); }

    PlayerScore Released(std::int64_t balance) const {
        const std::int64_t kept = balance > 0 ? balance : 0;
        return {kept, kept > std::int64_t{m_maxCashout} && m_maxCashout != kNoCashoutCap ? m_maxCashout : kept, false};
    }

    PlayerScore Expired(std::int64_t balance) const { return ExpiredScore(balance, m_deposit); }

private:
    std::int32_t m_rangeStart;
    std::int32_t m_rangeEnd;
    std::uint32_t m_gap;
    std::int32_t m_histogramTop;
    std::uint32_t m_bonus;
    bool m_sticky;
    std::uint32_t m_maxCashout;
    std::int64_t m_deposit;
};

// A paytable game keeps its money in cents, 64-bit, and never wraps: a run whose balances could
// pass this many cents is refused.
inline constexpr std::int64_t kMaxPaytableCents = std::int64_t{1} << 62;

// The balance every player of a paytable game starts from, in cents.
constexpr std::int64_t StartCents(const SimParams& p) { return (std::int64_t{p.deposit} + p.bonus) * 100; }

// When a player of a paytable game switches bets: at the first round end at or above the switch
// balance when it lies above the start, else at the first at or below it, and either only when
// the balance covers the new bet.
class PaytableSwitch {
public:
    explicit PaytableSwitch(const SimParams& p)
        : m_on(BetSwitchOn(p)), m_up(std::int64_t{p.newBetBalance} * 100 > StartCents(p)),
          m_at(std::int64_t{p.newBetBalance} * 100), m_cover(std::int64_t{p.newBet} * 100) {}

    bool On() const { return m_on; }
    bool Up() const { return m_up; }
    std::int64_t At() const { return m_at; }        // cents
    std::int64_t Cover() const { return m_cover; }  // cents

    bool SwitchesAt(std::int64_t balance) const {
        return m_on && (m_up ? balance >= m_at : balance <= m_at) && balance >= m_cover;
    }

private:
    bool m_on;
    bool m_up;
    std::int64_t m_at;
    std::int64_t m_cover;
};

// F(j) of a paytable game: the rounds a player who switched after round j plays on, 64-bit.
constexpr std::int64_t PaytableFurther(std::uint32_t bet, std::int32_t newBet, std::int64_t limit, std::int64_t j) {
    return (limit - j - 1) * std::int64_t{bet} / newBet;
}

// How a paytable game judges final balances, in cents: the range and histogram in dollars, a
// player lost below the bet in force (or at or below a sticky bonus), the cap on what is kept.
class PaytableJudge {
public:
    PaytableJudge(const SimParams& p, const OfferTerms& terms) : PaytableJudge(p, terms, std::int64_t{p.bonus} * 100) {}
    // A bonus of `bonusCents`, as free spins win one.
    PaytableJudge(const SimParams& p, const OfferTerms& terms, std::int64_t bonusCents)
        : m_rangeStart(std::int64_t{p.rangeStart} * 100), m_rangeEnd(std::int64_t{p.rangeEnd} * 100),
          m_gap(std::int64_t{p.histogramGap} * 100), m_bonus(bonusCents), m_sticky(InfoOf(ModeOf(p, terms)).sticky),
          m_maxCashout(std::int64_t{terms.maxCashout} * 100), m_deposit(std::int64_t{p.deposit} * 100) {}

    bool InRange(std::int64_t balance) const { return m_rangeStart <= balance && balance <= m_rangeEnd; }

    // The histogram counter of `balance`; -1 for a balance of 0 or below.
    int Bucket(std::int64_t balance) const {
        if (balance <= 0) return -1;
        if (m_gap == 0 || (balance - 1) / m_gap >= kLastBucket) return kLastBucket;
        return static_cast<int>((balance - 1) / m_gap);
    }

    PlayerScore Released(std::int64_t balance) const {
        return {balance, m_maxCashout != 0 && balance > m_maxCashout ? m_maxCashout : balance, false};
    }

    // `bet` is the bet in force at the end, in dollars.
    PlayerScore Score(std::int64_t balance, std::uint32_t bet) const {
        if (balance < std::int64_t{bet} * 100 || (m_sticky && balance <= m_bonus)) return {};
        const std::int64_t kept = m_sticky ? balance - m_bonus : balance;
        return {kept, m_maxCashout != 0 && kept > m_maxCashout ? m_maxCashout : kept, false};
    }

    PlayerScore Expired(std::int64_t balance) const { return ExpiredScore(balance, m_deposit); }

private:
    std::int64_t m_rangeStart;
    std::int64_t m_rangeEnd;
    std::int64_t m_gap;
    std::int64_t m_bonus;
    bool m_sticky;
    std::int64_t m_maxCashout;
    std::int64_t m_deposit;
};

// The cash a player is paid back at the end, in cents: `cashbackPercent` of what the kept cash
// falls short of the deposit, rounded down, at most `cashbackMax` dollars. Amounts in cents.
constexpr std::int64_t CashbackCents(const OfferTerms& terms, std::int64_t depositCents, std::int64_t keptCents) {
    if (terms.cashbackPercent == 0 || keptCents >= depositCents) return 0;
    const std::int64_t back = (depositCents - keptCents) * terms.cashbackPercent / 100;
    const std::int64_t most = std::int64_t{terms.cashbackMax} * 100;
    return terms.cashbackMax != 0 && back > most ? most : back;
}

// How a player's play ended, beside the final balance.
enum class Ending : std::uint8_t {
    kPlayed,     // the rounds ran out or the balance did: the game's rules judge what is kept
    kWithdrawn,  // a parachute bonus's cash withdrawn at the cash-out line: kept whole, uncapped
    kReleased,   // a parachute bonus released by the cash phase's wagering: kept under the cap
    kExpired,    // the deadline passed before the wagering was met: the bonus forfeit
};

// What a player keeps of `balance` after a play that ended as `ending`, by the game's `judge`:
// withdrawn cash whole and uncapped, a released bonus whole under the cap, never lost (only the
// bonus's play loses), else as the game's rules judge it at the bet in force.
template <class Judge>
PlayerScore Settle(const Judge& judge, Ending ending, std::int64_t balance, std::uint32_t bet) {
    switch (ending) {
    case Ending::kWithdrawn: return {balance, balance, false};
    case Ending::kReleased: return judge.Released(balance);
    case Ending::kExpired: return judge.Expired(balance);
    case Ending::kPlayed: break;
    }
    return judge.Score(balance, bet);
}

// The wagering the requirement asks for, in dollars: the 32-bit wagering total x 100 over the
// contribution, truncating.
std::uint64_t RequirementDollars(const RunInputs& inputs);

// The rounds the wagering takes under the terms: the 32-bit wagering total x 100 / (bet x
// contribution), truncating, without overflow. 0 for a bet of 0.
std::uint64_t WageringRounds(const RunInputs& inputs);

// Most free spins an offer may give.
inline constexpr std::uint32_t kMostFreeSpins = 10000;

// What a free spin of `stakeCents` brings on an outcome returning `returnsCents` hundredths of the
// stake: stake x return, rounded down to a whole cent.
constexpr std::int64_t SpinCents(std::uint32_t stakeCents, std::int64_t returnsCents) {
    return static_cast<std::int64_t>(static_cast<__int128>(stakeCents) * returnsCents / 100);
}

// The most one free spin of the terms can bring, in cents.
std::int64_t MostSpinCents(const RunInputs& inputs);

// The rounds the wagering takes when free spins won `winningsCents`: the WR x (the deposit where
// it applies + the winnings where the bonus applies) over the bet x contribution, rounded down,
// without wrapping.
std::uint64_t SpinWageringRounds(const RunInputs& inputs, std::int64_t winningsCents);

// The inputs as free spins are played: every amount in cents, so the even game becomes its
// paytable, two outcomes at the chance its draw plays. Other inputs come back as they are.
RunInputs PlayedInCents(const RunInputs& inputs);

// The figures of `game` per unit bet, the even game's at `houseEdge`.
GameStats StatsOf(const Game& game, double houseEdge);

// The chance to win one round, as a fraction, for a house edge in percent.
double WinProbability(double houseEdge);

// How many of the 32768 draws win a round at `winProbability`: draw r wins exactly when
// r < WinThreshold(winProbability). 0 to 32768.
std::int32_t WinThreshold(double winProbability);

// Derives `rounds` and `winProbability` and zeroes the statistics of `results`.
void PrepareRun(const SimParams& params, SimResults& results);

// As above, with the rounds the offer's contribution makes. Precondition: CheckTerms passes.
void PrepareRun(const RunInputs& inputs, SimResults& results);

}  // namespace dravolin::sim
