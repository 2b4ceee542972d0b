#pragma once

#include <cstdint>

namespace dravolin::sim {

// The clock seed of a run: whole seconds since 1970-01-01 UTC, modulo 2^32.
std::uint32_t ClockSeed();

// Whole seconds since 1970-01-01 UTC.
using Clock = std::int64_t (*)();

// Makes ClockSeed read `clock` in place of the system clock, so a test can stop time;
// returns the clock it replaces. Not for use while a run may be reading the clock.
Clock SetClock(Clock clock);

}  // namespace dravolin::sim
