#pragma once

// The exact model of balances on a lattice, walked round by round: a paytable game in cents, and
// a bonus with a cash phase on either game. The cash phase is absorbed at the cash-out line and
// when its wagering meets the requirement; players whose cash runs out join the bonus's walk by the
// rounds they have left; switched players join a walk at the new bet by the rounds they owe.

#include "exact/ExactProgress.h"
#include "exact/ExactResults.h"
#include "sim/OfferTerms.h"
#include "sim/Refusal.h"

#include <cstdint>
#include <optional>

namespace dravolin::exact {

// Why an exact answer on the lattice is refused (impractical time), or nullopt.
std::optional<sim::Refusal> CheckLatticeExact(const sim::RunInputs& inputs);

// Why its walk would hold more than `memory` bytes however little it spreads, or nullopt.
std::optional<sim::Refusal> CheckLatticeMemory(const sim::RunInputs& inputs, std::uint64_t memory);

// The exact figures of such a run. Preconditions as for ComputeExact.
ExactResults ComputeLatticeExact(const sim::RunInputs& inputs, const ExactProgress* progress);

}  // namespace dravolin::exact
