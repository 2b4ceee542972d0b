#pragma once

#include "sim/Game.h"
#include "sim/Refusal.h"
#include "sim/SimRecords.h"
#include "sim/constants.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dravolin::sim {

// An offer's terms beyond the calculator's fields. Each default means "no such term", and a run
// under the defaults gives every figure exactly as a run without terms.
struct OfferTerms {
    // The share of each bet, in whole percent 1..100, that counts toward the wagering.
    std::uint32_t contributionPercent = kFullContribution;
    // The most cash a player may keep at the end, in dollars; 0: no cap.
    std::uint32_t maxCashout = kNoCashoutCap;
    // The largest bet the offer allows, in dollars; 0: no limit.
    std::uint32_t maxBet = kNoMaxBet;
    // A non-sticky ("parachute") bonus: the deposit is played first, at `cashBet` (0: the bet),
    // and withdrawn as soon as it reaches `cashOutAt` dollars (0: never); the bonus is credited
    // when the cash no longer covers the cash bet, or released when the cash alone has met the
    // wagering.
    bool parachute = false;
    std::uint32_t cashBet = 0;
    std::uint32_t cashOutAt = 0;
    // A share of the net loss paid back at the end, in whole percent (0: none), at most
    // `cashbackMax` dollars (0: no limit).
    std::uint32_t cashbackPercent = 0;
    std::uint32_t cashbackMax = 0;

    bool operator==(const OfferTerms&) const = default;
};

inline constexpr OfferTerms kNoTerms{};

// Everything a run is played from but its seed: the calculator's fields, the offer's terms and
// the game its rounds are played on.
struct RunInputs {
    SimParams params = kDialogDefaults;
    OfferTerms terms = kNoTerms;
    Game game = EvenGame();

    bool operator==(const RunInputs&) const = default;
};

// Why a run of `inputs` cannot be played, or nullopt.
std::optional<Refusal> CheckTerms(const RunInputs& inputs);

// The wagering the requirement asks for, in dollars: the 32-bit wagering total x 100 over the
// contribution, truncating.
std::uint64_t RequirementDollars(const RunInputs& inputs);

// The bet a parachute bonus's cash is played at, in dollars.
inline std::uint32_t CashBet(const SimParams& params, const OfferTerms& terms) {
    return terms.cashBet != 0 ? terms.cashBet : params.bet;
}

// The rounds the wagering takes under the terms: the 32-bit wagering total x 100 / (bet x
// contribution), truncating, without overflow. 0 for a bet of 0.
std::uint64_t WageringRounds(const RunInputs& inputs);

}  // namespace dravolin::sim
