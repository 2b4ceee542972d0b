#pragma once

#include "sim/Refusal.h"

#include <cstdint>
#include <optional>

namespace dravolin::exact {

// Who plays a walk's rounds, as a refusal names them.
enum class Walker {
    kPlayer,    // "a player could play 80000 rounds"
    kSwitched,  // "after the bet switch a player could play 80000 more rounds"
    kCash,      // "the cash could play 80000 rounds"
};

// The refusal of a walk of more rounds than an exact answer allows, or nullopt.
std::optional<sim::Refusal> RefuseRounds(Walker walker, std::int64_t rounds);

}  // namespace dravolin::exact
