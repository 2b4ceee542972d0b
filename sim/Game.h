#pragma once

// A game is a paytable: what one unit staked brings back, and how often.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravolin::sim {

// One draw picks among at most this many outcomes.
inline constexpr std::size_t kMaxOutcomes = 64;

// A round's outcome is drawn from a 30-bit number: 0 <= u < kOutcomeDrawCount.
inline constexpr int kOutcomeDrawBits = 30;
inline constexpr std::uint32_t kOutcomeDrawCount = std::uint32_t{1} << kOutcomeDrawBits;

struct Outcome {
    // What one unit staked brings back, stake included, in hundredths: 0 lost, 100 the stake back.
    std::int64_t returnsCents = 0;
    double probability = 0.0;
    // The paytable's integer weight, when it gives weights; probability is then weight / total.
    std::optional<std::uint64_t> weight;

    bool operator==(const Outcome&) const = default;
};

// The calculator's own even-money game: no outcomes, since its two follow the house edge.
inline constexpr std::string_view kEvenGameName = "even";

// What the outcomes of a game made from a video-poker machine stand for: the final hands of
// optimal play, each outcome a line of the pay schedule in order, the last the hands no line pays.
struct FinalHands {
    std::vector<std::string> names;  // one per outcome: "Royal Flush", ..., "Nothing"
    // Deals, of 2,598,960, whose holds of the highest expected pay bring different final hands.
    std::uint64_t tiedDeals = 0;

    bool operator==(const FinalHands&) const = default;
};

struct Game {
    Game() = default;
    // A constructor, not an aggregate, so that {name, outcomes} needs no final hands.
    Game(std::string name, std::vector<Outcome> outcomes, std::optional<FinalHands> finalHands = std::nullopt)
        : name(std::move(name)), outcomes(std::move(outcomes)), finalHands(std::move(finalHands)) {}

    std::string name;
    std::vector<Outcome> outcomes;
    std::optional<FinalHands> finalHands;  // a video-poker machine's; none for any other game

    bool operator==(const Game&) const = default;
};

// Whether `game` is the even-money game, whose win probability comes from the house edge.
inline bool IsEven(const Game& game) { return game.outcomes.empty(); }

// The even-money game, named kEvenGameName.
Game EvenGame();

// Weights can add up past 2^64: 64 of them fit in 70 bits.
using WeightTotal = unsigned __int128;

// weight / total as the nearest double, ties to even: the probability of an outcome of that
// weight. Precondition: weight <= total < 2^72, total > 0.
double WeightShare(std::uint64_t weight, WeightTotal total);

// The draw's thresholds C_k, 0 to kOutcomeDrawCount, one per outcome: a draw u gives the first
// outcome k with u < C_k. C_k is the running sum of the probabilities in listed order, times
// 2^30, rounded half to even, kept between the one before and 2^30; the last is 2^30.
std::vector<std::uint32_t> DrawThresholds(const Game& game);

// The index of the outcome a draw `u` gives: the first k with u < thresholds[k];
// thresholds.size() when u is at or past the last.
std::size_t OutcomeOfDraw(std::uint32_t u, const std::vector<std::uint32_t>& thresholds);

// Each outcome's probability as the draw plays it, a multiple of 2^-30: (C_k - C_{k-1}) / 2^30.
std::vector<double> PlayedProbabilities(const Game& game);

// The chance, as the draw plays it, that a round returns more than its stake. Exact: every
// played probability is a multiple of 2^-30.
double PlayedWinProbability(const Game& game);

// A game's figures per unit bet.
struct GameStats {
    double returnPercent = 0.0;        // percent of the stake returned, from the paytable's probabilities
    double playedReturnPercent = 0.0;  // the same from the probabilities the draw plays
    double sdPerBet = 0.0;             // standard deviation of one round's returns, in units of the stake
    double hitPercent = 0.0;           // percent of rounds that return anything

    bool operator==(const GameStats&) const = default;
};

// The figures of `game` per unit bet; all 0 for the even game, whose figures EvenGameStats gives.
// Sums are compensated (double-double), so each figure is within an ulp or two of the exact
// figure of the stored probabilities.
GameStats StatsOf(const Game& game);

// The figures of the even game per unit bet: it returns 2 with `winProbability`, else 0.
// `playedWinProbability` is the chance the run's draw plays: WinThreshold / kDrawCount.
GameStats EvenGameStats(double winProbability, double playedWinProbability);

}  // namespace dravolin::sim
