#pragma once

// The exact model of free spins: their winnings' distribution, then the wagering of every amount
// they can win, on one walk that counts down the rounds left as each amount joins it.

#include "exact/ExactProgress.h"
#include "exact/ExactResults.h"
#include "sim/OfferTerms.h"
#include "sim/Refusal.h"

#include <cstdint>
#include <optional>

namespace dravolin::exact {

// Why an exact answer with free spins is refused, or nullopt.
std::optional<sim::Refusal> CheckSpinsExact(const sim::RunInputs& inputs);

// Why its walks would hold more than `memory` bytes however little they spread, or nullopt.
std::optional<sim::Refusal> CheckSpinsMemory(const sim::RunInputs& inputs, std::uint64_t memory);

// The exact figures of such a run. Preconditions as for ComputeExact.
ExactResults ComputeSpinsExact(const sim::RunInputs& inputs, const ExactProgress* progress);

}  // namespace dravolin::exact
