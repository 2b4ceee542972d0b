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

// Everything a run is played from but its seed: the calculator's fields and the offer's terms.
struct RunInputs {
    SimParams params = kDialogDefaults;
    OfferTerms terms = kNoTerms;

    bool operator==(const RunInputs&) const = default;
};

// The input a refused run is refused for.
enum class TermsField { kContribution, kBet, kNewBet };

struct TermsRefusal {
    TermsField field;
    std::string reason;  // one sentence, e.g. "The offer's max bet is 5."

    bool operator==(const TermsRefusal&) const = default;
};

// Why a run of `inputs` cannot be played, or nullopt.
std::optional<TermsRefusal> CheckTerms(const RunInputs& inputs);

// The rounds the wagering takes under the terms: the 32-bit wagering total x 100 / (bet x
// contribution), truncating, without overflow. 0 for a bet of 0.
std::uint64_t WageringRounds(const RunInputs& inputs);

}  // namespace dravolin::sim
