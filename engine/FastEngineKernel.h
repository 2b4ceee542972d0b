#pragma once

// The fast engine's walk, compiled once per instruction set: each build includes this header
// and supplies a generator of win bits. Everything here has internal linkage, so no build's
// code can stand in for another's.

#include "engine/FastEngine.h"
#include "sim/SimRandom.h"
#include "sim/constants.h"

#include <cstdint>

#if defined(__SSSE3__)
#include <tmmintrin.h>
#endif

namespace dravolin::engine::fast {
namespace {

using sim::kDrawMax;
using sim::SimRandom;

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

// Per pattern of `Rounds` win bits (bit 0 first, a set bit a won round): the walk's level, won
// less lost rounds, after them, and the lowest and highest level on the way.
template <int Rounds>
struct RoundPatterns {
    static constexpr int kCount = 1 << Rounds;
    std::int8_t net[kCount];
    std::int8_t lowest[kCount];
    std::int8_t highest[kCount];
};

template <int Rounds>
constexpr RoundPatterns<Rounds> MakeRoundPatterns() {
    RoundPatterns<Rounds> t{};
    for (int bits = 0; bits < RoundPatterns<Rounds>::kCount; ++bits) {
        int net = 0;
        int lowest = Rounds;
        int highest = -Rounds;
        for (int round = 0; round < Rounds; ++round) {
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

// How many of the next `limit` rounds (at most 64) the walk of `window` plays while its level
// stays within [lowest, highest]: tested 4 rounds at a time with SSSE3, else 8.
#if defined(__SSSE3__)
constexpr RoundPatterns<4> kNibbles = MakeRoundPatterns<4>();

inline int RoundsWithin(std::uint64_t window, int lowest, int highest, int limit) {
    const auto table = [](const std::int8_t* values) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
    };
    const __m128i low4 = _mm_set1_epi8(0x0F);
    const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(window));
    const __m128i nibbles =
        _mm_unpacklo_epi8(_mm_and_si128(bytes, low4), _mm_and_si128(_mm_srli_epi16(bytes, 4), low4));
    // The level before each nibble: the sum of the nets before it.
    __m128i before = _mm_slli_si128(_mm_shuffle_epi8(table(kNibbles.net), nibbles), 1);
    before = _mm_add_epi8(before, _mm_slli_si128(before, 1));
    before = _mm_add_epi8(before, _mm_slli_si128(before, 2));
    before = _mm_add_epi8(before, _mm_slli_si128(before, 4));
    before = _mm_add_epi8(before, _mm_slli_si128(before, 8));
    const __m128i low = _mm_add_epi8(before, _mm_shuffle_epi8(table(kNibbles.lowest), nibbles));
    const __m128i high = _mm_add_epi8(before, _mm_shuffle_epi8(table(kNibbles.highest), nibbles));
    const __m128i outside = _mm_or_si128(_mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(lowest)), low),
                                         _mm_cmpgt_epi8(high, _mm_set1_epi8(static_cast<char>(highest))));
    // Nibbles past the limit count as outside.
    const unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(outside)) | (~0u << (limit / 4));
    return 4 * __builtin_ctz(stop);
}
#else
constexpr RoundPatterns<8> kBytes = MakeRoundPatterns<8>();

inline int RoundsWithin(std::uint64_t window, int lowest, int highest, int limit) {
    int level = 0;
    int n = 0;
    for (; n < limit / 8; ++n) {
        const unsigned pattern = static_cast<unsigned>(window >> (8 * n)) & 0xFF;
        if (level + kBytes.lowest[pattern] < lowest || level + kBytes.highest[pattern] > highest) break;
        level += kBytes.net[pattern];
    }
    return 8 * n;
}
#endif

// The win bits of the run's draws, in order, one block at a time: the block is the run's only
// buffer, and it lives on the stack. Readers keep their bit position themselves, in a register.
template <class Generator>
class WinBits {
public:
    static constexpr std::uint32_t kWords = 256;
    // From here on fewer than 64 bits are left to read: refill first.
    static constexpr std::uint32_t kRefillAt = (kWords - 1) * 64;

    WinBits(std::uint32_t seed, std::int32_t threshold)
        : m_generator(seed, threshold < 1          ? 1
                            : threshold > kDrawMax ? kDrawMax
                                                   : threshold),
          m_drawn(threshold > 0 && threshold <= kDrawMax), m_fill(threshold > kDrawMax ? ~0ull : 0) {}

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
    std::int32_t playedAtBet;  // rounds played before the switch
};

template <class Generator>
Player PlayRounds(WinBits<Generator>& bits, std::uint32_t& position, const RunInput& in, const Stake& firstStake,
                  const Stake& newStake, std::int32_t rounds) {
    using Bits = WinBits<Generator>;
    Player p{in.start, in.bet, rounds, 0, false, 0};
    if (p.balance <= 0) return p;
    const std::uint64_t* const words = bits.Words();
    const Stake* stake = &firstStake;
    std::uint32_t pos = position;
    std::uint32_t refills = 0;
    while (p.played < p.limit) {
        if (pos >= Bits::kRefillAt) {
            pos = bits.Refill(pos);
            // About a million rounds between looks: a long player can be stopped too.
            if ((++refills & 63u) == 0) in.checkStop(in.account);
        }
        const bool pending = in.switchRule && !p.switched;
        const std::int64_t balance = p.balance;
        const std::int64_t left = static_cast<std::int64_t>(p.limit) - p.played;
        // The balance may move within [floor, ceiling] without reaching 0, leaving the signed
        // range or landing on the switch balance. On the switch balance itself it may come
        // back to it: single rounds then.
        std::int64_t floor = 1;
        std::int64_t ceiling = kInt32Max;
        if (pending) {
            if (in.newBetBalance < balance) floor = in.newBetBalance + 1;
            if (in.newBetBalance > balance) ceiling = in.newBetBalance - 1;
        }
        const bool onSwitchBalance = pending && in.newBetBalance == balance;
        const std::int64_t step = stake->step;
        const std::int64_t reach = stake->reach;

        if (balance - floor >= reach && ceiling - balance >= reach && left >= 64 && !onSwitchBalance) {
            // Far from every edge: 64 rounds a step while 64 more cannot reach one.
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
                if (b - floor < reach || ceiling - b < reach || j > lastStart || word >= Bits::kWords - 1) {
                    break;
                }
            }
            pos = word * 64 + offset;
            p.balance = static_cast<std::int32_t>(b);
            p.played = static_cast<std::int32_t>(j);
            continue;
        }

        std::uint64_t window = Window(words, pos);
        if (!onSwitchBalance) {
            // Near an edge: count the walk in levels, won less lost rounds, and take the rounds
            // in which it stays within the levels the bounds allow. A won round moves the
            // balance by the bet read signed, so a negative bet turns the bounds around.
            const auto levels = [&](std::int64_t amount) {
                // floor(amount / size) or one less, at most 64
                return stake->size == 0 ? 64
                                        : static_cast<int>(Min(
                                              64, static_cast<std::int64_t>(
                                                      (static_cast<std::uint64_t>(amount) * stake->inverse) >> 32)));
            };
            const auto lowest = [&](std::int64_t b) { return -levels(step < 0 ? ceiling - b : b - floor); };
            const auto highest = [&](std::int64_t b) { return levels(step < 0 ? b - floor : ceiling - b); };
            const int limit = static_cast<int>(Min(64, left));
            int k = RoundsWithin(window, lowest(balance), highest(balance), limit);
            if (k == 64) {
                // Whole windows while they fit: the next one is read before this one is
                // judged, so the steps overlap.
                const std::int64_t lastStart = static_cast<std::int64_t>(p.limit) - 64;
                std::int64_t b = balance;
                std::int64_t j = p.played;
                do {
                    b += (2 * Popcount(window) - 64) * step;
                    pos += 64;
                    j += 64;
                    if (j > lastStart || pos >= Bits::kRefillAt) break;
                    window = Window(words, pos);
                } while (RoundsWithin(window, lowest(b), highest(b), 64) == 64);
                p.balance = static_cast<std::int32_t>(b);
                p.played = static_cast<std::int32_t>(j);
                continue;
            }
            if (k == 0) k = Min(Min(-lowest(balance), highest(balance)), limit);
            if (k > 0) {
                const std::int64_t wins = Popcount(k >= 64 ? window : window & ((1ull << k) - 1));
                p.balance = static_cast<std::int32_t>(balance + (2 * wins - k) * step);
                pos += static_cast<std::uint32_t>(k);
                p.played += k;
                continue;
            }
        }

        // At an edge: one round exactly as written.
        const bool won = (window & 1) != 0;
        ++pos;
        p.balance = won ? AsSigned(AsUnsigned(p.balance) + p.bet) : AsSigned(AsUnsigned(p.balance) - p.bet);
        if (pending && p.balance == in.newBetBalance && p.balance >= in.newBet) {
            p.switched = true;
            p.playedAtBet = p.played + 1;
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

// The whole run: every player's end handed over in the order the straightforward loop plays them.
template <class Generator>
void Run(const RunInput& in) {
    WinBits<Generator> bits(in.seed, in.threshold);
    std::uint32_t position = WinBits<Generator>::kRefillAt;
    const Stake firstStake(in.bet);
    const Stake newStake(AsUnsigned(in.newBet));
    for (std::int32_t i = 0; i < in.simulationCount; ++i) {
        const std::int32_t rounds = i < in.halfway ? in.firstLimit : in.secondLimit;
        const Player p = PlayRounds(bits, position, in, firstStake, newStake, rounds);
        in.endPlayer(in.account, i, PlayerEnd{p.balance, p.played, p.switched ? p.playedAtBet : p.played, p.switched});
    }
}

}  // namespace
}  // namespace dravolin::engine::fast
