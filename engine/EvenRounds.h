#pragma once

// The even game's rounds, one draw each: won by the bet with the house edge's chance, else lost,
// in 32-bit dollars that wrap.

#include "engine/Account.h"
#include "engine/RunRequest.h"
#include "sim/GameKinds.h"
#include "sim/SimRandom.h"

#include <cstdint>

namespace dravolin::engine {

class EvenRounds {
public:
    using Kind = sim::EvenKind;

    // Seeded with the request's seed; `results` prepared.
    EvenRounds(const RunRequest& request, const sim::SimResults& results);

    // One player's rounds from `start`, at most `rounds` of them and at most `allowed` before
    // the deadline, switching bets on landing on the switch balance.
    PlayerEnding Play(std::int64_t start, std::int64_t rounds, std::int64_t allowed);
    // A parachute bonus's cash round at `cashBet`.
    Kind::Money CashRound(Kind::Money balance, std::uint32_t cashBet);

private:
    bool Wins() { return m_random.Draw() * sim::kDrawScale < m_winProbability; }

    const sim::SimParams& m_params;
    double m_winProbability;
    sim::SimRandom m_random;
    StopCheckEvery m_stop;
};

}  // namespace dravolin::engine
