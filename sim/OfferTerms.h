#pragma once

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

    bool operator==(const OfferTerms&) const = default;
};

inline constexpr OfferTerms kNoTerms{};

// The input a refused run is refused for.
enum class TermsField { kContribution, kBet, kNewBet };

struct TermsRefusal {
    TermsField field;
    std::string reason;  // one sentence, e.g. "The offer's max bet is 5."

    bool operator==(const TermsRefusal&) const = default;
};

// Why a run of `params` cannot be played under `terms`, or nullopt.
std::optional<TermsRefusal> CheckTerms(const SimParams& params, const OfferTerms& terms);

// The rounds the wagering takes under `terms`: the 32-bit wagering total x 100 / (bet x
// contribution), truncating, without overflow. 0 for a bet of 0.
std::uint64_t WageringRounds(const SimParams& params, const OfferTerms& terms);

// Whether the bet switch of `params` is on: both its amounts above 0.
inline bool BetSwitchOn(const SimParams& params) { return params.newBet > 0 && params.newBetBalance > 0; }

// The cash a player keeps of `kept` under the cap, in dollars.
inline std::int64_t CappedCash(std::int64_t kept, const OfferTerms& terms) {
    return terms.maxCashout != kNoCashoutCap && kept > std::int64_t{terms.maxCashout} ? terms.maxCashout : kept;
}

}  // namespace dravolin::sim
