#pragma once

// The exact model of the calculator's own game without a cash phase: 32-bit balances walked a
// step at a time, in halfway groups, with the switch on landing on a balance and every wrap the
// run makes (ExactPhases.h: the walk up to the switch, then the switched players').

#include "exact/ExactProgress.h"
#include "exact/ExactResults.h"
#include "sim/OfferTerms.h"
#include "sim/Refusal.h"

#include <optional>

namespace dravolin::exact {

// Why an exact answer of the even game is refused (impractical time), or nullopt.
std::optional<sim::Refusal> CheckEvenExact(const sim::RunInputs& inputs);

// The exact figures of a run of the even game. Preconditions as for ComputeExact.
ExactResults ComputeEvenExact(const sim::RunInputs& inputs, const ExactProgress* progress);

}  // namespace dravolin::exact
