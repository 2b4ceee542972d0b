#pragma once

#include "output/RunOutput.h"
#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dravolin::output {

// What the text form shows beyond the calculator's six figures and its report.
struct TextOptions {
    bool errors = false;   // " ± e" after each figure that has a standard error
    bool figures = false;  // the offer's figures
};

// The offer in words: "deposit $100, bonus $100 (sticky), house edge 0.5%, WR 30x D+B", with
// the terms that are set; a paytable game by its name in place of the house edge.
std::string OfferCaption(const sim::SimParams& params, const sim::OfferTerms& terms,
                         const sim::Game& game = sim::EvenGame());

// The same for plans played on several games: "games house edge 0.5%, jacks-or-better-9-6".
std::string OfferCaption(const sim::SimParams& params, const sim::OfferTerms& terms,
                         const std::vector<sim::Game>& games);

// The bet a run plays and its switch when on: "bet $1", "bet $1, then $5 from $250".
std::string BetCaption(const sim::SimParams& params);

// A run's inputs and seed in words, for a chart's caption: the offer, the bet and its switch,
// the players and the seed.
std::string RunCaption(const sim::SimParams& params, const sim::OfferTerms& terms, std::uint32_t seed,
                       const sim::Game& game = sim::EvenGame());

// The run as text: the six figures as the calculator shows them, a blank line and the report;
// then, with an exact answer, its section.
std::string RunText(const RunOutput& run, const TextOptions& options = {});

}  // namespace dravolin::output
