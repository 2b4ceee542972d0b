#pragma once

// The exact model of a paytable game: balances in cents on the lattice every outcome's step
// keeps them on, walked round by round.

#include "exact/ExactModel.h"
#include "exact/ExactResults.h"
#include "sim/OfferTerms.h"
#include "sim/Refusal.h"

#include <optional>

namespace dravolin::exact {

// Why an exact answer for a paytable game is refused (impractical time), or nullopt.
std::optional<sim::Refusal> CheckPaytableExact(const sim::RunInputs& inputs);

// The exact figures of a run of a paytable game. Preconditions as for ComputeExact.
ExactResults ComputePaytableExact(const sim::RunInputs& inputs, const ExactProgress* progress);

}  // namespace dravolin::exact
