#pragma once

// The offer's terms as every front end takes them, once: the key an offer names it by, the
// command line's option and help, the windows' label and tip, the member it fills, the input its
// refusals point at, and where it belongs. The options, the windows' fields and their refusal
// maps are made from these rows.

#include "sim/OfferTerms.h"
#include "sim/Refusal.h"

#include <cstdint>
#include <string_view>

namespace dravolin::sim {

struct Term {
    const char* key;     // "contribution"
    const char* option;  // "--contribution"
    const char* help;    // the option's help, before its default
    const char* label;   // "Contribution (%):"
    const char* tip;     // the field's tooltip
    std::uint32_t OfferTerms::*member;
    Input input;         // what its own refusals point at; kRun when none do
    bool cashPhase;      // read only with a cash phase
    bool planner;        // also a field of the planner's window
    bool cents = false;  // dollars to two decimals, kept in cents
};

// Every term, in the order the command line's help and the Offer window list them.
inline constexpr Term kTerms[] = {
    {"contribution", "--contribution", "share of each bet that counts toward the WR (%, 1 to 100)",
     "Contribution (%):", "The whole percent of each bet that counts toward the wagering.",
     &OfferTerms::contributionPercent, Input::kContribution, false, true},
    {"maxCashout", "--max-cashout", "most cash a player may keep ($); 0: no cap", "Max Cash-out ($):",
     "The most cash a player may keep; 0: no cap.", &OfferTerms::maxCashout, Input::kRun, false, true},
    {"maxBet", "--max-bet", "largest bet the offer allows ($); 0: no limit",
     "Max Bet ($):", "The largest bet the offer allows; 0: no limit.", &OfferTerms::maxBet, Input::kRun, false, true},
    {"cashBet", "--cash-bet", "with --parachute: the bet while the player is on cash ($); 0: the bet",
     "Cash Bet ($):", "The bet while the player is on cash; 0: the calculator's bet.", &OfferTerms::cashBet,
     Input::kCashBet, true, false},
    {"cashOutAt", "--cash-out-at", "with --parachute: withdraw the cash once it reaches this ($); 0: never",
     "Cash Out At ($):", "Withdraw the cash once it reaches this; 0: never.", &OfferTerms::cashOutAt, Input::kCashOutAt,
     true, false},
    {"cashback", "--cashback", "pay back this whole percent of a player's net loss at the end; 0: none",
     "Cashback (%):", "The whole percent of a player's net loss paid back at the end; 0: none.",
     &OfferTerms::cashbackPercent, Input::kCashback, false, false},
    {"cashbackMax", "--cashback-max", "the most cashback a player gets ($); 0: no limit", "Cashback Max ($):",
     "The most cashback a player gets; 0: no limit.", &OfferTerms::cashbackMax, Input::kRun, false, false},
    {"roundsPerHour", "--rounds-per-hour", "with --hours: the rounds a player plays an hour; 0: no deadline",
     "Rounds per Hour:", "The rounds a player plays in an hour, for the deadline; 0: no deadline.",
     &OfferTerms::roundsPerHour, Input::kRoundsPerHour, false, true},
    {"hours", "--hours",
     "with --rounds-per-hour: hours to meet the WR in; a player who has not met it by then (every round counted) "
     "forfeits the bonus and its winnings and keeps the smaller of the balance and the deposit; 0: no deadline",
     "Hours:",
     "Hours to meet the wagering in; a player short of it then forfeits the bonus and its winnings, and keeps the "
     "smaller of the balance and the deposit. 0: no deadline.",
     &OfferTerms::hours, Input::kHours, false, true},
    {"freeSpins", "--free-spins", "free spins whose winnings are the bonus (1 to 10000); 0: none",
     "Free Spins:", "Free spins whose winnings are the bonus, wagered as any bonus; 0: none.", &OfferTerms::freeSpins,
     Input::kFreeSpins, false, false},
    {"spinStake", "--spin-stake", "with --free-spins: the stake of each spin ($, at most two decimals)",
     "Spin Stake ($):", "The stake of each free spin, to the cent.", &OfferTerms::spinStakeCents, Input::kSpinStake,
     false, false, true},
};

// The term whose own refusals point at `input`, or nullptr.
constexpr const Term* TermRefusedAs(Input input) {
    if (input == Input::kRun) return nullptr;
    for (const Term& term : kTerms) {
        if (term.input == input) return &term;
    }
    return nullptr;
}

// The term of `key`, or nullptr.
constexpr const Term* FindTerm(std::string_view key) {
    for (const Term& term : kTerms) {
        if (key == term.key) return &term;
    }
    return nullptr;
}

}  // namespace dravolin::sim
