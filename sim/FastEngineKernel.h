#pragma once

// The fast engine's walk, compiled once per instruction set: each build includes this header
// and supplies a generator of win bits. Everything here has internal linkage, so no build's
// code can stand in for another's.

#include "sim/FastEngine.h"
#include "sim/SimRandom.h"
#include "sim/constants.h"

#include <cstdint>

namespace dravolin::sim::fast {
namespace {

constexpr std::int64_t kInt32Max = 2147483647;

constexpr std::int32_t AsSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::uint32_t AsUnsigned(std::int32_t v) { return static_cast<std::uint32_t>(v); }
constexpr std::int64_t Min(std::int64_t a, std::int64_t b) { return a < b ? a : b; }
constexpr std::int64_t Abs(std::int64_t a) { return a < 0 ? -a : a; }

inline int Popcount(std::uint64_t w) {
#if defined(__x86_64__) && !defined(__POPCNT__)
    // Baseline x86-64 has no POPCNT, and the library fallback is a call.
    w -= (w >> 1) & 0x5555555555555555ull;
    w = (w & 0x3333333333333333ull) + ((w >> 2) & 0x3333333333333333ull);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((w * 0x0101010101010101ull) >> 56);
#else
    return __builtin_popcountll(w);
#endif
}

// s -> a x s + c modulo 2^32: the generator's step, and any number of steps composed.
struct Affine {
    std::uint32_t a = 1;
    std::uint32_t c = 0;

    constexpr std::uint32_t operator()(std::uint32_t s) const { return a * s + c; }
};

// n steps of the generator.
constexpr Affine GeneratorSteps(std::uint32_t n) {
    Affine f;
    for (std::uint32_t i = 0; i < n; ++i) {
        f = {SimRandom::kMultiplier * f.a, SimRandom::kMultiplier * f.c + SimRandom::kIncrement};
    }
    return f;
}

// Lanes keep v = (s << 1) ^ 0x80000000 instead of the state s: v follows v -> a v + 2c, and the
// draw (s >> 16) & 0x7FFF is below t exactly when v, read signed, is below LaneThreshold(t).
// (The draw is bits 17..31 of s << 1; the flipped top bit turns the unsigned test signed.)
constexpr std::uint32_t LaneValue(std::uint32_t s) { return (s << 1) ^ 0x80000000u; }
constexpr Affine LaneSteps(std::uint32_t n) {
    const Affine f = GeneratorSteps(n);
    return {f.a, f.c << 1};
}
constexpr std::int32_t LaneThreshold(std::int32_t threshold) {
    return AsSigned((AsUnsigned(threshold) << 17) ^ 0x80000000u);
}

// The lane values of draws 1..count after `seed`, in draw order. (Stepped here rather than by
// SimRandom, whose inline members a debug build would emit from this file too.)
inline void FirstLaneValues(std::uint32_t seed, std::uint32_t* lanes, int count) {
    constexpr Affine kDraw = GeneratorSteps(1);
    std::uint32_t state = seed;
    for (int l = 0; l < count; ++l) {
        state = kDraw(state);
        lanes[l] = LaneValue(state);
    }
}

// 8 rounds at a time near an edge: per pattern of 8 win bits (bit 0 first), the net count of
// won less lost rounds, and the lowest and highest running net count after each round.
struct EightRounds {
    std::int8_t net[256];
    std::int8_t lowest[256];
    std::int8_t highest[256];
};

constexpr EightRounds MakeEightRounds() {
    EightRounds t{};
    for (int bits = 0; bits < 256; ++bits) {
        int net = 0;
        int lowest = 8;
        int highest = -8;
        for (int round = 0; round < 8; ++round) {
            net += (bits >> round) & 1 ? 1 : -1;
            if (net < lowest) lowest = net;
            if (net > highest) highest = net;
        }
        t.net[bits] = static_cast<std::int8_t>(net);
        t.lowest[bits] = static_cast<std::int8_t>(lowest);
        t.highest[bits] = static_cast<std::int8_t>(highest);
    }
    return t;
}

constexpr EightRounds kEightRounds = MakeEightRounds();

// The win bits of the run's draws, in order, one block at a time: the block is the run's only
// buffer, and it lives on the stack. Readers keep their bit position themselves, in a register.
template <class Generator>
class WinBits {
public:
    static constexpr std::uint32_t kWords = 256;
    // From here on fewer than 64 bits are left to read: refill first.
    static constexpr std::uint32_t kRefillAt = (kWords - 1) * 64;

    WinBits(std::uint32_t seed, std::int32_t threshold)
        : m_generator(seed, threshold < 1 ? 1 : threshold > kDrawMax ? kDrawMax : threshold),
          m_drawn(threshold > 0 && threshold <= kDrawMax),
          m_fill(threshold > kDrawMax ? ~0ull : 0) {}

    const std::uint64_t* Words() const { return m_words; }

    // Brings in the next block and returns where `pos` (at least kRefillAt) lies in it. The
    // first call, with kRefillAt, fills the first block.
    std::uint32_t Refill(std::uint32_t pos) {
        std::uint32_t first = 0;
        if (m_started) {
            // Keep the unread tail of the last word.
            m_words[0] = m_words[kWords - 1];
            first = 1;
            pos -= kRefillAt;
        } else {
            m_started = true;
            pos = 0;
        }
        if (m_drawn) {
            m_generator.Fill(m_words + first, kWords - first);
        } else {
            for (std::uint32_t i = first; i < kWords; ++i) m_words[i] = m_fill;
        }
        return pos;
    }

private:
    alignas(64) std::uint64_t m_words[kWords];
    Generator m_generator;
    bool m_drawn;  // false when no draw or every draw wins: every word is then m_fill
    std::uint64_t m_fill;
    bool m_started = false;
};

// The 64 bits from bit `pos` on; bit 0 is the next draw.
inline std::uint64_t Window(const std::uint64_t* words, std::uint32_t pos) {
    const std::uint32_t word = pos >> 6;
    const std::uint32_t offset = pos & 63;
    return (words[word] >> offset) | ((words[word + 1] << 1) << (63 - offset));
}

// A bet as the walk uses it.
struct Stake {
    std::int64_t step;      // what a won round adds, modulo 2^32: the bet read signed
    std::int64_t size;      // |step|
    std::uint64_t inverse;  // floor(2^32 / size), so that (n x inverse) >> 32 <= n / size
    std::int64_t reach;     // how far 64 rounds can move the balance

    explicit Stake(std::uint32_t bet)
        : step(AsSigned(bet)), size(Abs(step)),
          inverse(size == 0 ? 0 : (1ull << 32) / static_cast<std::uint64_t>(size)), reach(64 * size) {}
};

// One player's rounds as the straightforward loop plays them: the same draws, the same balance
// after every round, the same switch; only many rounds are taken at once where no rule can act.
struct Player {
    std::int32_t balance;
    std::uint32_t bet;
    std::int32_t limit;
    std::int32_t played;  // the round index j
    bool switched;
};

template <class Generator>
Player PlayRounds(WinBits<Generator>& bits, std::uint32_t& position, const RunInput& in,
                  const Stake& firstStake, const Stake& newStake, std::int32_t rounds) {
    using Bits = WinBits<Generator>;
    Player p{in.start, in.bet, rounds, 0, false};
    if (p.balance <= 0) return p;
    const std::uint64_t* const words = bits.Words();
    const Stake* stake = &firstStake;
    std::uint32_t pos = position;
    while (p.played < p.limit) {
        if (pos >= Bits::kRefillAt) pos = bits.Refill(pos);
        const bool pending = in.switchRule && !p.switched;
        const std::int64_t balance = p.balance;
        const std::int64_t left = static_cast<std::int64_t>(p.limit) - p.played;
        // How far the balance may fall and rise without reaching 0, leaving the signed range
        // or landing on the switch balance.
        std::int64_t down = balance - 1;
        std::int64_t up = kInt32Max - balance;
        if (pending) {
            const std::int64_t target = in.newBetBalance;
            if (target < balance) {
                down = Min(down, balance - target - 1);
            } else if (target > balance) {
                up = Min(up, target - balance - 1);
            } else {
                down = up = -1;  // it may come back to it: single rounds
            }
        }

        if (down >= stake->reach && up >= stake->reach && left >= 64) {
            // Far from every edge: 64 rounds a step while the balance stays inside (low, high].
            const std::int64_t low = balance - down - 1 + stake->reach;
            const std::int64_t high = balance + up - stake->reach;
            const std::int64_t step = stake->step;
            const std::int64_t lastStart = static_cast<std::int64_t>(p.limit) - 64;
            const std::uint32_t offset = pos & 63;
            std::uint32_t word = pos >> 6;
            std::uint64_t current = words[word];
            std::int64_t b = balance;
            std::int64_t j = p.played;
            for (;;) {
                const std::uint64_t next = words[word + 1];
                const std::uint64_t window = (current >> offset) | ((next << 1) << (63 - offset));
                b += (2 * Popcount(window) - 64) * step;
                current = next;
                ++word;
                j += 64;
                if (b <= low || b > high || j > lastStart || word >= Bits::kWords - 1) break;
            }
            pos = word * 64 + offset;
            p.balance = static_cast<std::int32_t>(b);
            p.played = static_cast<std::int32_t>(j);
            continue;
        }

        const std::uint64_t window = Window(words, pos);
        if (down >= 0 && up >= 0) {
            // Near an edge. Count the walk in levels, won less lost rounds: a won round moves
            // the balance by the bet read signed, so a negative one turns down and up around.
            if (stake->step < 0) {
                const std::int64_t t = down;
                down = up;
                up = t;
            }
            const auto levels = [&](std::int64_t amount) {
                // floor(amount / size) or one less, at most 64
                return stake->size == 0
                           ? 64
                           : static_cast<int>(Min(64, static_cast<std::int64_t>(
                                                          (static_cast<std::uint64_t>(amount) * stake->inverse) >> 32)));
            };
            const int lowest = -levels(down);
            const int highest = levels(up);
            // Whole bytes of 8 rounds while the walk stays within them.
            const int bytes = static_cast<int>(Min(8, left >> 3));
            int net = 0;
            int n = 0;
            for (; n < bytes; ++n) {
                const unsigned pattern = static_cast<unsigned>(window >> (8 * n)) & 0xFF;
                if (net + kEightRounds.lowest[pattern] < lowest || net + kEightRounds.highest[pattern] > highest) {
                    break;
                }
                net += kEightRounds.net[pattern];
            }
            if (n > 0) {
                p.balance = static_cast<std::int32_t>(balance + net * stake->step);
                pos += static_cast<std::uint32_t>(8 * n);
                p.played += 8 * n;
                continue;
            }
            // Fewer rounds than a byte, each moving one level at most.
            const std::int64_t k = Min(Min(-lowest, highest), left);
            if (k > 0) {
                const std::int64_t wins = Popcount(k >= 64 ? window : window & ((1ull << k) - 1));
                p.balance = static_cast<std::int32_t>(balance + (2 * wins - k) * stake->step);
                pos += static_cast<std::uint32_t>(k);
                p.played += static_cast<std::int32_t>(k);
                continue;
            }
        }

        // At an edge: one round exactly as written.
        const bool won = (window & 1) != 0;
        ++pos;
        p.balance = won ? AsSigned(AsUnsigned(p.balance) + p.bet) : AsSigned(AsUnsigned(p.balance) - p.bet);
        if (pending && p.balance == in.newBetBalance && p.balance >= in.newBet) {
            p.switched = true;
            p.bet = AsUnsigned(in.newBet);
            stake = &newStake;
            const std::uint32_t further =
                (AsUnsigned(rounds) - AsUnsigned(p.played) - 1u) * in.bet / AsUnsigned(in.newBet);
            p.limit = AsSigned(AsUnsigned(p.played) + 1u + further);
        }
        ++p.played;
        if (p.balance <= 0) break;
    }
    position = pos;
    return p;
}

// The whole run: the per-player tallies in the order the straightforward loop makes them.
template <class Generator>
RunTally Run(const RunInput& in) {
    RunTally tally{};
    WinBits<Generator> bits(in.seed, in.threshold);
    std::uint32_t position = WinBits<Generator>::kRefillAt;
    const Stake firstStake(in.bet);
    const Stake newStake(AsUnsigned(in.newBet));
    const std::int32_t halfway = in.simulationCount / 2;
    for (std::int32_t i = 0; i < in.simulationCount; ++i) {
        if (i == halfway && *in.rounds > kHalfwayRoundsThreshold) {
            *in.rounds = AsSigned(AsUnsigned(*in.rounds) + 1u);
            tally.raised = true;
        }
        const Player p = PlayRounds(bits, position, in, firstStake, newStake, *in.rounds);
        if (p.switched) *in.newBetPercent += 1.0;
        tally.roundsPlayed += AsUnsigned(p.played);

        std::int32_t balance = p.balance;
        if (in.rangeStart <= balance && balance <= in.rangeEnd) *in.inRangePercent += 1.0;
        if (balance > 0) {
            const std::uint32_t bucket =
                balance > in.histogramTop ? kLastBucket : (AsUnsigned(balance) - 1u) / in.histogramGap;
            ++in.histogram[bucket];
        }
        if (in.progress != nullptr && i % kProgressInterval == 0) in.progress(in.progressContext, i);

        if (in.stickyBonus) {
            if (balance > AsSigned(in.bonus)) {
                balance = AsSigned(AsUnsigned(balance) - in.bonus);
            } else {
                *in.lostPercent += 1.0;
                continue;
            }
        }
        if (balance > 0) {
            tally.sumOfWins += balance;
            const auto kept = static_cast<std::uint64_t>(balance);
            tally.keptSum += kept;
            tally.keptSquareSum += static_cast<unsigned __int128>(kept * kept);
        } else {
            *in.lostPercent += 1.0;
        }
    }
    return tally;
}

}  // namespace
}  // namespace dravolin::sim::fast
