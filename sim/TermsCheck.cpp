#include "sim/TermsCheck.h"

#include "sim/RunRules.h"

#include <algorithm>
#include <limits>
#include <string>

namespace dravolin::sim {
namespace {

constexpr std::uint64_t kMostRounds = std::numeric_limits<std::int32_t>::max();

// Free spins' own terms, and what their largest winnings would ask of a run.
std::optional<Refusal> CheckFreeSpins(const RunInputs& inputs) {
    const SimParams& params = inputs.params;
    const OfferTerms& terms = inputs.terms;
    if (terms.freeSpins > kMostFreeSpins) {
        return Refusal{Input::kFreeSpins, "Please enter from 1 to 10000 spins, or 0 for none."};
    }
    if (!HasFreeSpins(terms)) return std::nullopt;
    if (params.bonus != 0) {
        return Refusal{Input::kBonus, kFreeSpinsBonusReason};
    }
    if (HasCashPhase(terms)) {
        return Refusal{Input::kParachute, "A parachute bonus has no free spins: leave out --parachute."};
    }
    if (HasDeadline(terms)) {
        return Refusal{Input::kHours, "Free spins are not yet played against a deadline: leave out --hours."};
    }
    if (terms.spinStakeCents == 0) {
        return Refusal{Input::kSpinStake, "Please enter the stake of each spin, 0.01 or more."};
    }
    const RunInputs played = PlayedInCents(inputs);
    __int128 mostSpin = 0;
    for (const Outcome& outcome : played.spinGame->outcomes) {
        mostSpin = std::max(mostSpin, static_cast<__int128>(terms.spinStakeCents) * outcome.returnsCents / 100);
    }
    const __int128 mostWinnings = mostSpin * terms.freeSpins;
    if (mostWinnings > kMaxPaytableCents) {
        return Refusal{Input::kSpinStake, "The spins could win more than 2^62 cents, more than a run can count."};
    }
    const std::uint64_t rounds = SpinWageringRounds(inputs, static_cast<std::int64_t>(mostWinnings));
    if (rounds > kMostRounds) {
        return Refusal{Input::kFreeSpins, "The wagering of the most the spins can win takes " + std::to_string(rounds) +
                                              " rounds, more than the 2147483647 a run can count."};
    }
    std::int64_t mostWon = 0;
    for (const Outcome& outcome : played.game.outcomes) mostWon = std::max(mostWon, outcome.returnsCents - 100);
    const auto most = static_cast<unsigned __int128>(std::int64_t{params.deposit} * 100 + mostWinnings) +
                      static_cast<unsigned __int128>(mostWon) * rounds * params.bet;
    if (most > static_cast<unsigned __int128>(kMaxPaytableCents)) {
        return Refusal{Input::kRun, "A player's balance could pass 2^62 cents, more than a run can count."};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Refusal> CheckTerms(const RunInputs& inputs) {
    const SimParams& params = inputs.params;
    const OfferTerms& terms = inputs.terms;
    if (terms.contributionPercent < 1 || terms.contributionPercent > kFullContribution) {
        return Refusal{Input::kContribution, "Please enter a whole percent from 1 to 100."};
    }
    if (HasCashPhase(terms) && params.stickyBonus != 0) {
        return Refusal{Input::kParachute, "A parachute bonus is not sticky: leave out --sticky."};
    }
    if (std::optional<Refusal> refusal = CheckFreeSpins(inputs)) return refusal;
    if (terms.cashbackPercent > 100) {
        return Refusal{Input::kCashback, "Please enter a whole percent from 0 to 100."};
    }
    if (terms.roundsPerHour == 0 && terms.hours != 0) {
        return Refusal{Input::kRoundsPerHour, "Please enter the rounds played an hour too: a deadline takes both."};
    }
    if (terms.hours == 0 && terms.roundsPerHour != 0) {
        return Refusal{Input::kHours, "Please enter the hours too: a deadline takes both."};
    }
    if (HasCashPhase(terms) && terms.cashOutAt != 0 && terms.cashOutAt <= params.deposit) {
        return Refusal{Input::kCashOutAt, "Please enter an amount above the deposit of " +
                                              std::to_string(params.deposit) + ", or 0 for never."};
    }
    if (terms.maxBet != kNoMaxBet) {
        const std::string reason = "The offer's max bet is " + std::to_string(terms.maxBet) + ".";
        if (params.bet > terms.maxBet) return Refusal{Input::kBet, reason};
        if (BetSwitchOn(params) && AsUnsigned(params.newBet) > terms.maxBet) {
            return Refusal{Input::kNewBet, reason};
        }
        if (HasCashPhase(terms) && CashBet(params, terms) > terms.maxBet) return Refusal{Input::kCashBet, reason};
    }
    if (HasCashPhase(terms) && params.bet != 0 &&
        RequirementDollars(inputs) / params.bet > static_cast<std::uint64_t>(kMostRounds)) {
        return Refusal{Input::kRun, "The wagering takes " + std::to_string(RequirementDollars(inputs) / params.bet) +
                                        " rounds, more than the 2147483647 a run can count."};
    }
    // The cash's own rounds are counted as the bet's are.
    if (const std::uint32_t cashBet = CashBet(params, terms); HasCashPhase(terms) && cashBet != 0) {
        const std::uint64_t cashRounds = (RequirementDollars(inputs) + cashBet - 1) / cashBet;
        if (cashRounds > static_cast<std::uint64_t>(kMostRounds)) {
            return Refusal{Input::kCashBet, "The wagering on cash takes " + std::to_string(cashRounds) +
                                                " rounds, more than the 2147483647 a run can count."};
        }
    }
    // In full, rounds wrap as the calculator stores them; a part contribution, or a paytable
    // game, is new, and gets no such wrap.
    if (terms.contributionPercent != kFullContribution || !IsEven(inputs.game)) {
        if (const std::uint64_t rounds = WageringRounds(inputs); rounds > kMostRounds) {
            return Refusal{Input::kContribution, "At " + std::to_string(terms.contributionPercent) +
                                                     " % the wagering takes " + std::to_string(rounds) +
                                                     " rounds, more than the 2147483647 a run can count."};
        }
    }
    if (!IsEven(inputs.game)) {
        // Dollars owed at the first bet cap what a switch can add, so the wagering bounds every
        // gain: start + (most a dollar can win) x rounds x bet.
        std::int64_t mostWon = 0;
        for (const Outcome& outcome : inputs.game.outcomes) mostWon = std::max(mostWon, outcome.returnsCents - 100);
        // A parachute's cash rounds wager the requirement too, and at most one cash bet past it.
        const unsigned __int128 wagered =
            HasCashPhase(terms) ? static_cast<unsigned __int128>(RequirementDollars(inputs)) + CashBet(params, terms)
                                : static_cast<unsigned __int128>(WageringRounds(inputs)) * params.bet;
        const auto most =
            static_cast<unsigned __int128>(StartCents(params)) + static_cast<unsigned __int128>(mostWon) * wagered;
        if (most > static_cast<unsigned __int128>(kMaxPaytableCents)) {
            return Refusal{Input::kRun, "A player's balance could pass 2^62 cents, more than a run can count."};
        }
    }
    return std::nullopt;
}

}  // namespace dravolin::sim
