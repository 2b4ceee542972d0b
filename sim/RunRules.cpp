#include "sim/RunRules.h"

#include <algorithm>
#include <limits>

namespace dravolin::sim {

std::uint64_t RequirementDollars(const RunInputs& inputs) {
    const SimParams& params = inputs.params;
    std::uint32_t total = 0;
    if (params.wagerOnBonus != 0) total = params.wagerMultiple * params.bonus;
    if (params.wagerOnDeposit != 0) total += params.wagerMultiple * params.deposit;
    return inputs.terms.contributionPercent == 0 ? 0 : std::uint64_t{total} * 100u / inputs.terms.contributionPercent;
}

std::uint64_t WageringRounds(const RunInputs& inputs) {
    const SimParams& params = inputs.params;
    const OfferTerms& terms = inputs.terms;
    if (params.bet == 0 || terms.contributionPercent == 0) return 0;
    // The total wraps modulo 2^32 as the calculator forms it; only the division is widened.
    std::uint32_t total = 0;
    if (params.wagerOnBonus != 0) total = params.wagerMultiple * params.bonus;
    if (params.wagerOnDeposit != 0) total += params.wagerMultiple * params.deposit;
    return std::uint64_t{total} * 100u / (std::uint64_t{params.bet} * terms.contributionPercent);
}

std::int64_t MostSpinCents(const RunInputs& inputs) {
    std::int64_t most = 0;
    const RunInputs played = PlayedInCents(inputs);
    for (const Outcome& outcome : played.spinGame->outcomes) {
        most = std::max(most, SpinCents(inputs.terms.spinStakeCents, outcome.returnsCents));
    }
    return most;
}

std::uint64_t SpinWageringRounds(const RunInputs& inputs, std::int64_t winningsCents) {
    const SimParams& params = inputs.params;
    const std::uint32_t contribution = inputs.terms.contributionPercent;
    if (params.bet == 0 || contribution == 0) return 0;
    unsigned __int128 cents = 0;
    if (params.wagerOnDeposit != 0) cents += std::uint64_t{params.deposit} * 100u;
    if (params.wagerOnBonus != 0) cents += static_cast<std::uint64_t>(winningsCents);
    const unsigned __int128 rounds = cents * params.wagerMultiple / (std::uint64_t{params.bet} * contribution);
    return rounds > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                              : static_cast<std::uint64_t>(rounds);
}

namespace {

Game AsPaytable(const Game& game, double houseEdge) {
    if (!IsEven(game)) return game;
    const double win = WinThreshold(WinProbability(houseEdge)) / static_cast<double>(kDrawCount);
    return Game{game.name, {{200, win, std::nullopt}, {0, 1.0 - win, std::nullopt}}};
}

}  // namespace

RunInputs PlayedInCents(const RunInputs& inputs) {
    if (!HasFreeSpins(inputs.terms)) return inputs;
    RunInputs played = inputs;
    played.spinGame = AsPaytable(SpinGameOf(inputs), inputs.params.houseEdge);
    played.game = AsPaytable(inputs.game, inputs.params.houseEdge);
    return played;
}

GameStats StatsOf(const Game& game, double houseEdge) {
    if (!IsEven(game)) return StatsOf(game);
    const double win = WinProbability(houseEdge);
    return EvenGameStats(win, WinThreshold(win) / static_cast<double>(kDrawCount));
}

double WinProbability(double houseEdge) { return (100.0 - houseEdge) * 0.005; }

std::int32_t WinThreshold(double winProbability) {
    // r x q never falls as r grows, so the winning draws are a prefix: search its end with the
    // run's own test.
    std::int32_t low = 0;            // draws below low win
    std::int32_t high = kDrawCount;  // draws from high on lose
    while (low < high) {
        const std::int32_t mid = low + (high - low) / 2;
        if (mid * kDrawScale < winProbability) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

void PrepareRun(const SimParams& params, SimResults& results) {
    // Unsigned: the total wraps modulo 2^32, and signed overflow is undefined.
    std::uint32_t total = 0;
    if (params.bet != 0) {
        if (params.wagerOnBonus != 0) total = params.wagerMultiple * params.bonus;
        if (params.wagerOnDeposit != 0) total += params.wagerMultiple * params.deposit;
    }
    // A bet of 0 leaves a total of 0 and nothing to divide.
    results.rounds = params.bet != 0 ? AsSigned(total / params.bet) : 0;
    results.winProbability = WinProbability(params.houseEdge);
    results.averageWin = 0.0;
    results.lostPercent = 0.0;
    results.inRangePercent = 0.0;
    results.newBetPercent = 0.0;
}

void PrepareRun(const RunInputs& inputs, SimResults& results) {
    PrepareRun(inputs.params, results);
    if (inputs.terms.contributionPercent != kFullContribution) {
        results.rounds = AsSigned(static_cast<std::uint32_t>(WageringRounds(inputs)));
    }
    if (!IsEven(inputs.game)) results.winProbability = PlayedWinProbability(inputs.game);
}

}  // namespace dravolin::sim
