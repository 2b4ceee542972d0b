#pragma once

// The tallies of a run, one account for every kind of game, so that the records and the doubles
// come out the same whichever engine played: each player's end is counted as the straightforward
// loop counts it, the progress hook is called where it calls it, and the last step turns counts
// into shares.

#include "engine/FastEngine.h"
#include "engine/RunRequest.h"
#include "sim/GameKinds.h"
#include "sim/RunRules.h"

#include <cstdint>

namespace dravolin::engine {

// Turns the counts of a finished run into shares of its players: divided first, then scaled.
void FinishShares(const sim::SimParams& params, sim::SimResults& results);

// How one player's rounds ended, in the game's money.
struct PlayerEnding {
    std::int64_t balance = 0;
    std::int64_t played = 0;       // rounds played
    std::int64_t playedAtBet = 0;  // of those, rounds at the first bet
    bool switched = false;
    bool expired = false;  // the deadline stopped a player who would have played on
};

// What a parachute bonus's cash phase left beside the player's end: its rounds and dollars, and
// how the play ended. Zero for a run without one.
struct CashPhase {
    std::uint64_t rounds = 0;
    std::uint64_t wagered = 0;
    sim::Ending ending = sim::Ending::kPlayed;
    bool bonusPlayed = false;
};

// The money of a run: what each player keeps and is paid back, summed as the run shows it.
// Without cashback, the even game's kept dollars are summed in a double as they always were.
class Ledger {
public:
    // `centsPerUnit`: 100 for money in dollars, 1 for cents.
    Ledger(const sim::SimParams& params, const sim::OfferTerms& terms, std::int64_t centsPerUnit);

    // A player who keeps `score`, in the game's money.
    void Add(const sim::PlayerScore& score, RunStats& stats);
    // The mean kept, less the deposit, in dollars.
    double AverageWin(const RunStats& stats) const;

private:
    const sim::SimParams& m_params;
    const sim::OfferTerms& m_terms;
    std::int64_t m_unit;  // cents per unit of the game's money
    bool m_cents;         // sum cents, not dollars
    double m_sumOfWins = 0.0;
    std::int64_t m_players = 0;
};

// Calls a run's stop check once every 65,536 rounds a player plays: a fraction of a millisecond.
class StopCheckEvery {
public:
    explicit StopCheckEvery(const StopCheck& check) : m_check(check) {}

    void Round() {
        if ((++m_rounds & 0xFFFFu) == 0 && m_check) m_check();
    }

private:
    const StopCheck& m_check;
    std::uint32_t m_rounds = 0;
};

template <class Kind>
class Account {
public:
    // Clears the histogram. `results` must be prepared.
    Account(const RunRequest& request, sim::SimResults& results);

    // Players from this index on play under the second half's round limit.
    std::int32_t Halfway() const { return m_halfway; }
    std::int32_t FirstLimit() const { return m_firstLimit; }
    std::int32_t SecondLimit() const { return m_secondLimit; }
    std::int32_t LimitOf(std::int32_t index) const { return index < m_halfway ? m_firstLimit : m_secondLimit; }

    void EndPlayer(std::int32_t index, const PlayerEnding& end, const CashPhase& cash = {});
    // A player whose free spins won `winningsCents`, the bonus `judge` judges the end by.
    void EndSpinPlayer(std::int32_t index, const PlayerEnding& end, std::int64_t winningsCents,
                       const typename Kind::Judge& judge);

    // For the builds of the fast engine, which know no classes of ours.
    static void EndPlayerOf(void* account, std::int32_t index, const PlayerEnd& end);
    static void CheckStopOf(void* account);

    // The final statistics; the prepared rounds back in place.
    RunStats Finish();

private:
    void EndJudged(std::int32_t index, const PlayerEnding& end, const CashPhase& cash,
                   const typename Kind::Judge& judge);

    const sim::SimParams& m_params;
    const ProgressHook& m_progress;
    const StopCheck& m_checkStop;
    sim::SimResults& m_results;
    typename Kind::Judge m_judge;
    std::int32_t m_halfway;
    std::int32_t m_firstLimit;
    std::int32_t m_secondLimit;
    bool m_raised = false;
    Ledger m_ledger;
    RunStats m_stats;
};

extern template class Account<sim::EvenKind>;
extern template class Account<sim::PaytableKind>;

}  // namespace dravolin::engine
