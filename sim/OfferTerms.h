#pragma once

#include "sim/BonusMode.h"
#include "sim/Game.h"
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
    // How the bonus is played, where the calculator's Sticky box cannot say it: ModeOf reads the
    // two together. A mode with a cash phase (a "parachute" bonus) plays the deposit first, at
    // `cashBet` (0: the bet), withdrawn as soon as it reaches `cashOutAt` dollars (0: never); the
    // bonus is credited when the cash no longer covers the cash bet, or released when the cash
    // alone has met the wagering.
    BonusMode bonusMode = BonusMode::kCashable;
    std::uint32_t cashBet = 0;
    std::uint32_t cashOutAt = 0;
    // A share of the net loss paid back at the end, in whole percent (0: none), at most
    // `cashbackMax` dollars (0: no limit).
    std::uint32_t cashbackPercent = 0;
    std::uint32_t cashbackMax = 0;
    // A deadline of `hours` at `roundsPerHour` rounds an hour (both 0: none). A player still
    // short of the wagering when it passes forfeits the bonus and what it won.
    std::uint32_t roundsPerHour = 0;
    std::uint32_t hours = 0;
    // Free spins (0: none), each staking `spinStakeCents` on the spin game: what they win, in
    // cents, is the bonus.
    std::uint32_t freeSpins = 0;
    std::uint32_t spinStakeCents = 0;

    bool operator==(const OfferTerms&) const = default;
};

inline constexpr OfferTerms kNoTerms{};

// Everything a run is played from but its seed: the calculator's fields, the offer's terms and
// the game its rounds are played on.
struct RunInputs {
    SimParams params = kDialogDefaults;
    OfferTerms terms = kNoTerms;
    Game game = EvenGame();
    // The game the free spins are played on; none: `game`.
    std::optional<Game> spinGame = std::nullopt;

    bool operator==(const RunInputs&) const = default;
};

// The mode a run plays its bonus in: sticky when the calculator's box says so, else the terms'.
constexpr BonusMode ModeOf(const SimParams& params, const OfferTerms& terms) {
    return params.stickyBonus != 0 && terms.bonusMode == BonusMode::kCashable ? BonusMode::kSticky : terms.bonusMode;
}
constexpr BonusMode ModeOf(const RunInputs& inputs) { return ModeOf(inputs.params, inputs.terms); }

// Whether the terms play the deposit on its own first: a parachute bonus.
constexpr bool HasCashPhase(const OfferTerms& terms) { return InfoOf(terms.bonusMode).cashPhase; }

// Sets the mode where the calculator keeps it, its Sticky box, and the rest in the terms: so one
// mode is stored one way, and a run's inputs compare equal to the calculator's.
constexpr void SetMode(SimParams& params, OfferTerms& terms, BonusMode mode) {
    const bool sticky = InfoOf(mode).sticky && InfoOf(mode).calculator;
    params.stickyBonus = sticky ? 1 : 0;
    terms.bonusMode = sticky ? BonusMode::kCashable : mode;
}
constexpr void SetMode(RunInputs& inputs, BonusMode mode) { SetMode(inputs.params, inputs.terms, mode); }

// The rounds a player may play before the offer expires, every round counted; 0: no deadline.
constexpr std::uint64_t DeadlineRounds(const OfferTerms& terms) {
    return std::uint64_t{terms.hours} * terms.roundsPerHour;
}
constexpr bool HasDeadline(const OfferTerms& terms) { return DeadlineRounds(terms) != 0; }

// The rounds a player may play as a count the engines compare with: without a deadline, more
// than any run plays.
constexpr std::int64_t RoundsAllowed(const OfferTerms& terms) {
    return HasDeadline(terms) ? static_cast<std::int64_t>(DeadlineRounds(terms)) : std::int64_t{1} << 62;
}
// Whether the offer's bonus is what free spins win.
constexpr bool HasFreeSpins(const OfferTerms& terms) { return terms.freeSpins != 0; }

// The game the free spins are played on.
inline const Game& SpinGameOf(const RunInputs& inputs) { return inputs.spinGame ? *inputs.spinGame : inputs.game; }

// The bet a parachute bonus's cash is played at, in dollars.
inline std::uint32_t CashBet(const SimParams& params, const OfferTerms& terms) {
    return terms.cashBet != 0 ? terms.cashBet : params.bet;
}

}  // namespace dravolin::sim
