#pragma once

#include "exact/ExactResults.h"
#include "sim/Figures.h"
#include "sim/Game.h"
#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"

#include <cstdint>
#include <optional>

namespace dravolin::output {

// Everything a finished run has to show: its inputs, results and what was gathered beside them.
struct RunOutput {
    std::uint32_t seed = 0;
    sim::SimParams params = sim::kDialogDefaults;
    sim::OfferTerms terms = sim::kNoTerms;
    sim::Game game = sim::EvenGame();
    std::optional<sim::Game> spinGame;
    sim::SimResults results;
    sim::FigureErrors errors;
    bool errorsValid = true;
    sim::OfferFigures figures;
    sim::OfferFigureErrors figureErrors;
    std::optional<exact::ExactResults> exact;

    // What the run was asked to play.
    sim::RunInputs Inputs() const { return {params, terms, game, spinGame}; }
};

}  // namespace dravolin::output
