#pragma once

#include "game/OfferFile.h"
#include "sim/OfferTerms.h"

#include <QString>

#include <string>
#include <variant>
#include <vector>

namespace dravolin::ui {

// An offer file as the windows read it: the calculator's part, the game, the bonus mode and the
// terms as typed.
struct OpenedOffer {
    std::string name;
    sim::SimParams params = sim::kDialogDefaults;
    sim::Game game = sim::EvenGame();
    QString gameSource;  // the file the game came from; empty for a built-in game
    bool parachute = false;
    std::vector<QString> terms;  // each term's text, in sim::kTerms' order
};

// An offer file's keys, as dravolin-cli names them: the calculator's, the game, the parachute and
// the terms'.
std::vector<game::OfferKey> WindowOfferKeys();

// The offer in the file at `path`, or why it cannot be read: dravolin-cli's message. A game file
// it names is found beside it; a game object it holds comes from the offer file itself.
std::variant<OpenedOffer, QString> ReadOpenedOffer(const QString& path);

// The run an opened offer gives, or why it cannot be played, as the Offer window says it.
std::variant<sim::RunInputs, QString> InputsOf(const OpenedOffer& offer);

}  // namespace dravolin::ui
