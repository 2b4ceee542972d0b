#include "sim/Clock.h"

#include <ctime>
#include <utility>

namespace dravolin::sim {
namespace {

std::int64_t SystemClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

Clock currentClock = &SystemClock;

}  // namespace

std::uint32_t ClockSeed() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(currentClock())); }

Clock SetClock(Clock clock) { return std::exchange(currentClock, clock); }

}  // namespace dravolin::sim
