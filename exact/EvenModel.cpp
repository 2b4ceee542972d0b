#include "exact/EvenModel.h"

#include "exact/ExactPhases.h"
#include "exact/RoundLimit.h"
#include "exact/Schedule.h"
#include "exact/Tally.h"

namespace dravolin::exact {

std::optional<sim::Refusal> CheckEvenExact(const sim::RunInputs& inputs) {
    const RoundsNeeded needed = RoundsNeededFor(inputs);
    if (std::optional<sim::Refusal> refusal = RefuseRounds(Walker::kPlayer, needed.longest)) return refusal;
    return RefuseRounds(Walker::kSwitched, needed.further);
}

ExactResults ComputeEvenExact(const sim::RunInputs& inputs, const ExactProgress* progress) {
    if (inputs.params.simulationCount <= 0) {
        const ExactResults base = Prepared(inputs);
        return WithoutPlayers(inputs.params, base, 1.0 - 2.0 * base.winProbability);
    }
    // One meter over both phases, so the caller sees one count of rounds.
    std::int64_t firstRounds = 0;
    ExactProgress shifted;
    if (progress != nullptr) {
        shifted.stop = progress->stop;
        const RoundsNeeded needed = RoundsNeededFor(inputs);
        const std::int64_t total = needed.longest + 2 * needed.further;
        firstRounds = needed.longest;
        if (progress->report) {
            shifted.report = [&, total](std::int64_t done, std::int64_t) {
                progress->report(firstRounds + done, total);
            };
        }
    }
    const ExactFirstPhase first = ComputeExactFirstPhase(inputs, progress);
    return FinishExact(first, inputs.params.newBet, progress != nullptr ? &shifted : nullptr);
}

}  // namespace dravolin::exact
