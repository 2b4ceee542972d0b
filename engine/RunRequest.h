#pragma once

// A run as the engines take it, and what they gather beside its results.

#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace dravolin::engine {

// Called with the 0-based index of the simulation just played, at every multiple of 100.
// It may read both records and replace `reportText`, and must change nothing else.
using ProgressHook = std::function<void(std::int32_t index)>;

// The builds of the fast engine. All give the same results bit for bit; they differ in the
// instructions they need.
enum class EnginePath {
    kPortable,   // plain C++, any CPU
    kX86_64,     // baseline x86-64 (SSE2)
    kX86_64_V3,  // x86-64-v3 (AVX2)
    kX86_64_V4,  // x86-64-v4 (AVX-512)
};

// Called now and then while one player plays many rounds, so that a run can stop without waiting
// for the player to end: it may throw, as the progress hook may, and must change nothing.
using StopCheck = std::function<void()>;

// One run: what it plays, from which seed, and whom it tells how far it has come.
struct RunRequest {
    sim::RunInputs inputs;
    std::uint32_t seed = 0;
    ProgressHook progress = {};           // may be empty
    std::optional<EnginePath> path = {};  // the fast engine's build; by default the best this CPU runs
    StopCheck checkStop = {};             // may be empty
};

// What a run did beyond its results, gathered without touching them.
struct RunStats {
    std::uint64_t roundsPlayed = 0;
    // Draws of the generator a round takes: 1 for the even game, 2 for a paytable game.
    std::uint32_t drawsPerRound = 1;
    // The cash each player keeps (0 when lost), summed exactly in the game's money: dollars for
    // the even game, cents for a paytable game.
    unsigned __int128 keptSum = 0;
    // Squared exactly for the even game. A paytable game's cents could overflow the squares: its
    // spread is Welford's running sum of squared deviations, in dollars.
    unsigned __int128 keptSquareSum = 0;
    double keptMean = 0.0;
    double keptSpread = 0.0;
    // Whether keptSum counts cents (a paytable game, or cashback), its spread then Welford's.
    bool keptInCents = false;
    // A parachute bonus's players who withdrew, and who played the bonus; cents paid back.
    std::uint64_t withdrawnCount = 0;
    std::uint64_t bonusPlayedCount = 0;
    unsigned __int128 cashbackSum = 0;
    // Players whose kept cash, less the deposit, is above 0; players whose cash the cap cut.
    std::uint64_t profitCount = 0;
    std::uint64_t cappedCount = 0;
    // Dollars bet by all players, at either bet.
    unsigned __int128 wageredSum = 0;
    // Players the deadline caught short of the wagering.
    std::uint64_t expiredCount = 0;
    // Free spins: the cents they won, summed over the players, and the players they won nothing.
    unsigned __int128 spinCentsSum = 0;
    std::uint64_t noSpinWinCount = 0;

    bool operator==(const RunStats&) const = default;
};

}  // namespace dravolin::engine
