#pragma once

// The exact model of a parachute bonus, on either game: the cash phase walked round by round,
// absorbed at the cash-out line and when its wagering meets the requirement; the players whose
// cash runs out join the bonus's walk by the rounds they have left, as switched players do.

#include "exact/ExactModel.h"
#include "exact/ExactResults.h"
#include "sim/OfferTerms.h"
#include "sim/Refusal.h"

#include <optional>

namespace dravolin::exact {

// Why an exact answer for a parachute bonus is refused, or nullopt.
std::optional<sim::Refusal> CheckParachuteExact(const sim::RunInputs& inputs);

// The exact figures of a run of a parachute bonus. Preconditions as for ComputeExact.
ExactResults ComputeParachuteExact(const sim::RunInputs& inputs, const ExactProgress* progress);

}  // namespace dravolin::exact
