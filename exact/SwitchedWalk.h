#pragma once

#include "exact/ExactPhases.h"
#include "exact/Meter.h"
#include "exact/Walk.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace dravolin::exact {

// The switched players of one halfway group. Everyone switched after round j plays exactly
// F(j) more rounds, so one walk counting down the rounds left serves them all: the mass of
// round j joins it when F(j) rounds remain. Joins come with F falling.
struct SwitchedWalk {
    Walk walk;
    Meter* meter;
    std::int64_t remaining = -1;  // -1: nobody has switched yet
    double stopped = 0.0;         // switched where the round limit wrapped: no further round

    void Advance(std::int64_t rounds) {
        for (std::int64_t k = 0; k < rounds && !walk.Empty(); ++k) {
            walk.Step();
            walk.Trim();
            meter->Round();
        }
    }

    void Join(std::int64_t further, std::int64_t balance, double mass) {
        if (remaining >= 0) Advance(remaining - further);
        remaining = further;
        walk.Add(balance, mass);
    }

    void Finish() {
        Advance(std::max<std::int64_t>(remaining, 0));
        remaining = 0;
    }
};

// The switches of group `g` at `newBet`, as (F, probability), most rounds to go first.
// Switches whose round limit wraps play no further round and go to `stopped`.
std::vector<std::pair<std::int64_t, double>> SwitchJoins(const ExactFirstPhase& first, const ExactFirstPhase::Group& g,
                                                         std::int32_t newBet, double& stopped);

// Every switch of `g` into `walk`.
void JoinSwitches(SwitchedWalk& walk, const ExactFirstPhase& first, const ExactFirstPhase::Group& g,
                  std::int32_t newBet);

// The rounds the switched walks of `first` will take at `newBet`: for each group, its largest F.
std::int64_t SwitchedRounds(const ExactFirstPhase& first, std::int32_t newBet);

}  // namespace dravolin::exact
