#pragma once

#include "sim/OfferTerms.h"
#include "sim/Refusal.h"

#include <optional>

namespace dravolin::sim {

// Why a run of `inputs` cannot be played, or nullopt.
std::optional<Refusal> CheckTerms(const RunInputs& inputs);

}  // namespace dravolin::sim
