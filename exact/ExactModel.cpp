#include "exact/ExactModel.h"

#include "exact/EvenModel.h"
#include "exact/LatticeModel.h"
#include "exact/SpinsModel.h"
#include "sim/Game.h"

namespace dravolin::exact {
namespace {

// Each kind of game and bonus mode, and the model that answers it: the first that takes a run.
struct Model {
    bool (*takes)(const sim::RunInputs& inputs);
    std::optional<sim::Refusal> (*check)(const sim::RunInputs& inputs);
    ExactResults (*compute)(const sim::RunInputs& inputs, const ExactProgress* progress);
    // Why its walks would hold too much; none when they never can.
    std::optional<sim::Refusal> (*memory)(const sim::RunInputs& inputs, std::uint64_t memory);
};

const Model kModels[] = {
    // Free spins, on either game: their winnings are the bonus.
    {[](const sim::RunInputs& in) { return sim::HasFreeSpins(in.terms); }, &CheckSpinsExact, &ComputeSpinsExact,
     &CheckSpinsMemory},
    // The calculator's own game, its halfway groups and its wraps.
    {[](const sim::RunInputs& in) {
         return sim::IsEven(in.game) && !sim::HasCashPhase(in.terms) && !sim::HasDeadline(in.terms);
     },
     &CheckEvenExact, &ComputeEvenExact, nullptr},
    // Every other: a paytable game, and a cash phase or a deadline on either game.
    {[](const sim::RunInputs&) { return true; }, &CheckLatticeExact, &ComputeLatticeExact, &CheckLatticeMemory},
};

const Model& ModelOf(const sim::RunInputs& inputs) {
    for (const Model& model : kModels) {
        if (model.takes(inputs)) return model;
    }
    return kModels[std::size(kModels) - 1];
}

}  // namespace

std::optional<sim::Refusal> CheckExact(const sim::RunInputs& inputs, std::uint64_t memory) {
    if (std::optional<sim::Refusal> refusal = CheckExactRounds(inputs)) return refusal;
    return CheckExactMemory(inputs, memory);
}

std::optional<sim::Refusal> CheckExactRounds(const sim::RunInputs& inputs) { return ModelOf(inputs).check(inputs); }

std::optional<sim::Refusal> CheckExactMemory(const sim::RunInputs& inputs, std::uint64_t memory) {
    const Model& model = ModelOf(inputs);
    return model.memory != nullptr ? model.memory(inputs, memory) : std::nullopt;
}

ExactResults ComputeExact(const sim::RunInputs& inputs, const ExactProgress* progress) {
    const MemoryLimitScope limit(progress != nullptr ? progress->memory : kDefaultExactMemory);
    return ModelOf(inputs).compute(inputs, progress);
}

}  // namespace dravolin::exact
