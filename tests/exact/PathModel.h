#pragma once

// The exact figures of a short run worked out from every outcome path, played out afresh from the
// rules for every game and bonus mode: the even game in 32-bit dollars and its halfway rule, a
// paytable in cents, the two-tier switch, a parachute bonus's cash phase and its three ends, the
// judge of each final balance and cashback.

#include "exact/ExactResults.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"

#include <initializer_list>

namespace dravolin::exact::model {

using sim::Game;
using sim::OfferTerms;
using sim::SimParams;

// Every figure of the exact answer, from the leaves. Outside a parachute bonus the even game's
// second half of the players plays one round more once the rounds pass 50.
ExactResults BruteForce(const sim::RunInputs& inputs);

// `actual` within `tolerance` of `expected`, relative to it when it is above 1.
void ExpectClose(double actual, double expected, const char* what, double tolerance = 1e-12);

// Each figure of `got` within 1e-12 (relative) of `expected`; the spreads by their squares.
void ExpectFigures(const ExactResults& got, const ExactResults& expected);

// Whether the run is one the terms and the exact model take; a failure of the test when not.
bool Playable(const sim::RunInputs& inputs);

struct Case {
    const char* name;
    const char* game;
    SimParams params;
    OfferTerms terms = {};
};

// The exact answer of `c`, on the game of that name (among `own` as well), against every path.
void CheckAgainstPaths(const Case& c, std::initializer_list<Game> own = {});

}  // namespace dravolin::exact::model
