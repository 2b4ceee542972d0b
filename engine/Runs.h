#pragma once

// A run's players, one after another, written once for every kind of game: `Rounds` plays a
// player's rounds in the kind's money (EvenRounds, PaytableRounds).

#include "engine/Account.h"
#include "engine/RunRequest.h"
#include "sim/GameKinds.h"
#include "sim/RunRules.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace dravolin::engine {

// Each player plays the rounds of its halfway group from the start balance.
template <class Kind, class Rounds>
RunStats PlayEach(const RunRequest& request, sim::SimResults& results, Rounds& rounds) {
    Account<Kind> account(request, results);
    const std::int64_t start = Kind::Start(request.inputs.params);
    const std::int64_t allowed = sim::RoundsAllowed(request.inputs.terms);
    for (std::int32_t i = 0; i < request.inputs.params.simulationCount; ++i) {
        account.EndPlayer(i, rounds.Play(start, account.LimitOf(i), allowed));
    }
    return account.Finish();
}

// A parachute bonus's cash phase: the deposit played at the cash bet until it reaches the cash-out
// line (`cashOut`, 0: never), meets the wagering alone, runs into the deadline after `allowed`
// rounds, or no longer covers the cash bet. `balance` moves by `round(balance)` a round; lines in
// the game's money.
template <class Money, class Round>
CashPhase PlayCash(Money& balance, std::int64_t cashOut, std::int64_t cover, std::uint64_t requirement,
                   std::uint32_t cashBet, std::int64_t allowed, Round&& round) {
    CashPhase cash;
    for (;;) {
        if (cashOut != 0 && std::int64_t{balance} >= cashOut) {
            cash.ending = sim::Ending::kWithdrawn;
            return cash;
        }
        if (cash.wagered >= requirement) {
            cash.ending = sim::Ending::kReleased;
            return cash;
        }
        // The bonus has not come yet: nothing of it to forfeit.
        if (static_cast<std::int64_t>(cash.rounds) >= allowed) {
            cash.ending = sim::Ending::kExpired;
            return cash;
        }
        // A cash bet of nothing wagers nothing: the bonus comes at once.
        if (cashBet == 0 || std::int64_t{balance} < cover) {
            cash.bonusPlayed = true;
            return cash;
        }
        balance = round(balance);
        cash.wagered += cashBet;
        ++cash.rounds;
    }
}

// Each player plays the cash phase, then, when the cash runs out, the bonus for the rounds the
// requirement has left. No halfway rule: every player wagers the requirement.
template <class Kind, class Rounds>
RunStats PlayCashFirst(const RunRequest& request, sim::SimResults& results, Rounds& rounds) {
    const sim::SimParams& p = request.inputs.params;
    const sim::OfferTerms& terms = request.inputs.terms;
    Account<Kind> account(request, results);
    const std::uint64_t requirement = sim::RequirementDollars(request.inputs);
    const std::uint32_t cashBet = sim::CashBet(p, terms);
    const std::int64_t allowed = sim::RoundsAllowed(terms);
    for (std::int32_t i = 0; i < p.simulationCount; ++i) {
        typename Kind::Money balance = Kind::Balance(p.deposit);
        const CashPhase cash =
            PlayCash(balance, sim::LineOf<Kind>(terms.cashOutAt), sim::LineOf<Kind>(cashBet), requirement, cashBet,
                     allowed, [&](typename Kind::Money b) { return rounds.CashRound(b, cashBet); });
        const typename Kind::Money withBonus = Kind::Add(balance, p.bonus);
        const bool onCash = cash.ending == sim::Ending::kWithdrawn || cash.ending == sim::Ending::kExpired;
        PlayerEnding end{onCash ? balance : withBonus, 0, 0, false};
        if (cash.bonusPlayed) {
            end =
                rounds.Play(withBonus, static_cast<std::int64_t>(p.bet != 0 ? (requirement - cash.wagered) / p.bet : 0),
                            allowed - static_cast<std::int64_t>(cash.rounds));
        }
        account.EndPlayer(i, end, cash);
    }
    return account.Finish();
}

// Each player plays the free spins, then wagers what they won as the bonus, beside the deposit, for
// the rounds the two ask. No halfway rule. Money in cents: `request` as PlayedInCents gives it.
template <class Kind, class Rounds>
RunStats PlaySpinsFirst(const RunRequest& request, sim::SimResults& results, Rounds& rounds) {
    const sim::RunInputs& inputs = request.inputs;
    const sim::SimParams& p = inputs.params;
    const sim::Game& spinGame = sim::SpinGameOf(inputs);
    const std::vector<std::uint32_t> thresholds = sim::DrawThresholds(spinGame);
    std::vector<std::int64_t> cents;
    for (const sim::Outcome& outcome : spinGame.outcomes) {
        cents.push_back(sim::SpinCents(inputs.terms.spinStakeCents, outcome.returnsCents));
    }
    Account<Kind> account(request, results);
    const std::int64_t deposit = Kind::Balance(p.deposit);
    for (std::int32_t i = 0; i < p.simulationCount; ++i) {
        const std::int64_t won = rounds.Spins(inputs.terms.freeSpins, thresholds, cents);
        const auto limit = static_cast<std::int64_t>(sim::SpinWageringRounds(inputs, won));
        account.EndSpinPlayer(i, rounds.Play(deposit + won, limit, sim::RoundsAllowed(inputs.terms)), won,
                              typename Kind::Judge(p, inputs.terms, won));
    }
    return account.Finish();
}

// A run of a bonus mode: with a cash phase or without.
template <class Kind, class Rounds>
RunStats PlayMode(const RunRequest& request, sim::SimResults& results, Rounds& rounds) {
    if constexpr (std::is_same_v<Kind, sim::PaytableKind>) {
        if (sim::HasFreeSpins(request.inputs.terms)) return PlaySpinsFirst<Kind>(request, results, rounds);
    }
    if (sim::HasCashPhase(request.inputs.terms)) return PlayCashFirst<Kind>(request, results, rounds);
    return PlayEach<Kind>(request, results, rounds);
}

}  // namespace dravolin::engine
