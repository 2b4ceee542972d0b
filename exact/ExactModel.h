#pragma once

// The exact answer of a run: each kind of game and bonus mode has its model, and this picks it.

#include "exact/ExactProgress.h"
#include "exact/ExactResults.h"
#include "exact/MemoryBudget.h"
#include "sim/OfferTerms.h"
#include "sim/Refusal.h"

#include <cstdint>
#include <optional>

namespace dravolin::exact {

// Why an exact answer for `inputs` is refused (impractical time, or more than `memory` bytes
// held), or nullopt. Precondition: CheckTerms(inputs) passes.
std::optional<sim::Refusal> CheckExact(const sim::RunInputs& inputs, std::uint64_t memory = kDefaultExactMemory);

// CheckExact in its two parts, the time first: a caller that tells them apart asks each once.
std::optional<sim::Refusal> CheckExactRounds(const sim::RunInputs& inputs);
std::optional<sim::Refusal> CheckExactMemory(const sim::RunInputs& inputs, std::uint64_t memory);

// The exact figures of a run of `inputs`. With `simulationCount` 0 or below, the figures are
// what such a run leaves: not-a-number or negative-zero shares and an average win of 0. Throws
// ExactTooLarge when its walks would hold more than the progress's memory (by default
// kDefaultExactMemory), and ExactCancelled when stopped.
// Preconditions: CheckTerms and CheckExact pass.
ExactResults ComputeExact(const sim::RunInputs& inputs, const ExactProgress* progress = nullptr);

}  // namespace dravolin::exact
