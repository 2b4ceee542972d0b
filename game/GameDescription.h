#pragma once

// What a game file holds: a paytable, or the figures a paytable is made from, a video-poker
// machine's pay schedule or a slot's return and volatility.

#include "sim/Game.h"
#include "sim/Refusal.h"
#include "slot/SlotFigures.h"
#include "videopoker/PaySchedule.h"
#include "videopoker/SolveProgress.h"

#include <string>
#include <string_view>
#include <variant>

namespace dravolin::game {

// A video-poker machine by its pay schedule, played under optimal play once solved.
struct VideoPokerMachine {
    std::string name;
    videopoker::PaySchedule schedule;

    bool operator==(const VideoPokerMachine&) const = default;
};

// A slot by its figures, played as the paytable slot::MakeSlot makes of them.
struct SlotMachine {
    std::string name;
    slot::SlotFigures figures;

    bool operator==(const SlotMachine&) const = default;
};

using GameDescription = std::variant<sim::Game, VideoPokerMachine, SlotMachine>;

// The name of the game `description` makes.
const std::string& NameOf(const GameDescription& description);

// The game `description` makes, or why there is none, the refusal naming `source` as a file's
// would: a video-poker machine solved (videopoker::SolveCancelled when `progress` stops it), a
// slot made. Precondition: a machine's schedule passes videopoker::CheckSchedule, as the
// readers see to.
sim::Checked<sim::Game> MakeGame(const GameDescription& description, std::string_view source,
                                 const videopoker::SolveProgress* progress = nullptr);

// `description` as a JSON game file, which the reader reads back as the same description.
std::string GameFileJson(const GameDescription& description);

}  // namespace dravolin::game
