#pragma once

#include "sim/OfferTerms.h"
#include "sim/Refusal.h"

#include <optional>

namespace dravolin::sim {

// Why a bonus is refused beside free spins.
inline constexpr const char* kFreeSpinsBonusReason =
    "The free spins' winnings are the bonus: give no bonus beside them.";

// Why a run of `inputs` cannot be played, or nullopt.
std::optional<Refusal> CheckTerms(const RunInputs& inputs);

}  // namespace dravolin::sim
