#pragma once

#include <cstdint>

namespace dravolin::sim {

// Standard errors of a run's four figures: dollars for the average win, percentage points
// for the shares. Not-a-number where a run of that size has none.
struct FigureErrors {
    double averageWin = 0.0;
    double lostPercent = 0.0;
    double inRangePercent = 0.0;
    double newBetPercent = 0.0;

    bool operator==(const FigureErrors&) const = default;
};

// The figures players decide an offer by, beside a run's results. Shares in percent of
// `simulationCount` (not-a-number or negative zero without players, as the run's shares).
struct OfferFigures {
    double profitPercent = 0.0;   // players whose kept cash, capped, less the deposit is above 0
    double cappedPercent = 0.0;   // players whose cash the cap cut
    double averageWagered = 0.0;  // dollars bet per player, at either bet
    // A parachute bonus: players who withdrew their cash, players who went on to the bonus.
    double withdrawnPercent = 0.0;
    double bonusPlayedPercent = 0.0;
    double averageCashback = 0.0;  // dollars paid back per player
    // With a deadline: the rounds played per player over the rounds an hour, and the players it caught.
    double hoursPlayed = 0.0;
    double expiredPercent = 0.0;
    // Free spins: what they won per player, in dollars, and the players whose spins won nothing.
    double spinWinnings = 0.0;
    double noSpinWinPercent = 0.0;

    bool operator==(const OfferFigures&) const = default;
};

// Standard errors, in percentage points, of the shares.
struct OfferFigureErrors {
    double profitPercent = 0.0;
    double cappedPercent = 0.0;
    double withdrawnPercent = 0.0;
    double bonusPlayedPercent = 0.0;
    double expiredPercent = 0.0;
    double noSpinWinPercent = 0.0;

    bool operator==(const OfferFigureErrors&) const = default;
};

}  // namespace dravolin::sim
