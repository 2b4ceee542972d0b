#pragma once

// Between the dispatcher and the builds of the fast engine, one per instruction set. Plain data
// and plain functions only: a library template instantiated in a build for a newer CPU could be
// the copy the linker keeps for everyone.

#include <cstdint>

namespace dravolin::engine {

// How one player's rounds ended, as every engine hands it to the run's account.
struct PlayerEnd {
    std::int32_t balance;
    std::int32_t played;       // rounds played
    std::int32_t playedAtBet;  // of those, rounds at the first bet
    bool switched;
};

namespace fast {

// A run as the engine sees it: the inputs as the rounds use them, and where each player's end
// goes, in the order the players play.
struct RunInput {
    std::uint32_t seed;
    std::int32_t threshold;  // draw r wins when r < threshold, 0..32768
    std::int32_t simulationCount;
    std::int32_t start;  // deposit + bonus, read signed
    std::uint32_t bet;
    std::int32_t newBet;
    std::int32_t newBetBalance;
    bool switchRule;  // whether a switch can happen at all
    // Players before `halfway` play at most `firstLimit` rounds, the others `secondLimit`.
    std::int32_t halfway;
    std::int32_t firstLimit;
    std::int32_t secondLimit;

    void (*endPlayer)(void* account, std::int32_t index, const PlayerEnd& end);
    // Called now and then within a player's rounds; it may throw to stop the run.
    void (*checkStop)(void* account);
    void* account;
};

void RunPortable(const RunInput& in);
#if defined(DRAVOLIN_X86_64_PATHS)
void RunX86_64(const RunInput& in);    // SSE2, every x86-64 CPU
void RunX86_64V3(const RunInput& in);  // AVX2, BMI2, POPCNT
void RunX86_64V4(const RunInput& in);  // AVX-512
#endif

}  // namespace fast
}  // namespace dravolin::engine
