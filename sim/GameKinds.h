#pragma once

// What differs between the kinds of game a run can be played on: the money a balance is kept in,
// how its final balances are judged, the halfway rule and the draws a round takes. The engines
// and the exact model are written once over these; a new kind is one more type here, a
// VisitKind case, and its rounds in the engine and the exact model.

#include "sim/Game.h"
#include "sim/RunRules.h"
#include "sim/SimRecords.h"

#include <cstdint>

namespace dravolin::sim {

// The calculator's own game: whole dollars in a 32-bit word that wraps, won or lost by the bet
// with the house edge's chance, one draw a round.
struct EvenKind {
    using Money = std::int32_t;
    using Judge = sim::Judge;
    static constexpr bool kHalfway = true;
    static constexpr std::uint32_t kDrawsPerRound = 1;
    static constexpr std::int64_t kCentsPerUnit = 100;

    static Money Start(const SimParams& p) { return StartBalance(p); }
    // `dollars` as a balance, wrapping as the calculator's sums do.
    static Money Balance(std::uint32_t dollars) { return AsSigned(dollars); }
    static Money Add(Money balance, std::uint32_t dollars) { return AsSigned(AsUnsigned(balance) + dollars); }
};

// A paytable: cents in 64 bits that never wrap, an outcome of the paytable a round, two draws.
struct PaytableKind {
    using Money = std::int64_t;
    using Judge = sim::PaytableJudge;
    static constexpr bool kHalfway = false;
    static constexpr std::uint32_t kDrawsPerRound = 2;
    static constexpr std::int64_t kCentsPerUnit = 1;

    static Money Start(const SimParams& p) { return StartCents(p); }
    static Money Balance(std::uint32_t dollars) { return std::int64_t{dollars} * 100; }
    static Money Add(Money balance, std::uint32_t dollars) { return balance + std::int64_t{dollars} * 100; }
};

// A line of `dollars` in the kind's money, never wrapped: what a balance is compared with.
template <class Kind>
constexpr std::int64_t LineOf(std::uint32_t dollars) {
    return std::int64_t{dollars} * 100 / Kind::kCentsPerUnit;
}

// Calls `visit` with the kind of `game`.
template <class Visit>
decltype(auto) VisitKind(const Game& game, Visit&& visit) {
    if (IsEven(game)) return visit(EvenKind{});
    return visit(PaytableKind{});
}

}  // namespace dravolin::sim
