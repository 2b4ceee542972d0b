#include "exact/ExactModel.h"

#include "exact/EvenModel.h"
#include "exact/LatticeModel.h"
#include "sim/Game.h"

namespace dravolin::exact {
namespace {

// Each kind of game and bonus mode, and the model that answers it: the first that takes a run.
struct Model {
    bool (*takes)(const sim::RunInputs& inputs);
    std::optional<sim::Refusal> (*check)(const sim::RunInputs& inputs);
    ExactResults (*compute)(const sim::RunInputs& inputs, const ExactProgress* progress);
};

const Model kModels[] = {
    // The calculator's own game, its halfway groups and its wraps.
    {[](const sim::RunInputs& in) { return sim::IsEven(in.game) && !sim::HasCashPhase(in.terms); }, &CheckEvenExact,
     &ComputeEvenExact},
    // Every other: a paytable game, and a cash phase on either game.
    {[](const sim::RunInputs&) { return true; }, &CheckLatticeExact, &ComputeLatticeExact},
};

const Model& ModelOf(const sim::RunInputs& inputs) {
    for (const Model& model : kModels) {
        if (model.takes(inputs)) return model;
    }
    return kModels[std::size(kModels) - 1];
}

}  // namespace

std::optional<sim::Refusal> CheckExact(const sim::RunInputs& inputs) { return ModelOf(inputs).check(inputs); }

ExactResults ComputeExact(const sim::RunInputs& inputs, const ExactProgress* progress) {
    return ModelOf(inputs).compute(inputs, progress);
}

}  // namespace dravolin::exact
