#pragma once

// Runs of every game and bonus mode played by a model written out afresh from the rules, and
// checked bit for bit against the reference engine and every path of the fast engine: the even
// game in 32-bit dollars, a paytable in cents with two generator words a round, the round limit
// and the halfway rule, the two-tier switch, a parachute bonus's cash phase and its three ends,
// the judge of each final balance, cashback, the deadline and the run's tallies.

#include "TestSupport.h"

#include "engine/Engine.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <vector>

namespace dravolin::engine::model {

using sim::Game;
using sim::OfferTerms;
using sim::RunInputs;
using sim::SimParams;
using sim::SimResults;

// The figures of RunStats the model knows.
struct Tally {
    std::uint64_t roundsPlayed = 0;
    std::uint64_t profitCount = 0;
    std::uint64_t cappedCount = 0;
    unsigned __int128 wageredSum = 0;
    unsigned __int128 keptSum = 0;  // dollars for the even game, cents for a paytable game or with cashback
    std::uint64_t withdrawnCount = 0;
    std::uint64_t bonusPlayedCount = 0;
    unsigned __int128 cashbackSum = 0;
    std::uint32_t drawsPerRound = 1;
    std::uint64_t expiredCount = 0;

    bool operator==(const Tally&) const = default;
};

void PrintTo(const Tally& t, std::ostream* os);

Tally TallyOf(const RunStats& s);

struct Played {
    test::ResultsBits final;
    std::vector<test::ResultsBits> progress;  // what each progress call saw
    Tally tally;
    RunStats stats;  // the engines' own, compared whole between them
};

// One run by the model: `prepared` is the record PrepareRun left, whose rounds the run plays.
Played PlayModel(const RunInputs& inputs, std::uint32_t seed, const SimResults& prepared);

struct Case {
    const char* name;
    const char* game;
    SimParams params;
    OfferTerms terms = {};
    std::uint32_t seed = 1;
    std::optional<std::uint32_t> betAfterPrepare = {};  // replaces the bet between PrepareRun and the run
};

// The model, the reference engine and every path of the fast engine play `c`, on the game of
// that name (among `own` as well), and the offer's figures are the tallies per player; returns
// the reference's run.
Played CheckCase(const Case& c, std::initializer_list<Game> own = {});

}  // namespace dravolin::engine::model
