#include "game/BuiltInGames.h"

#include "game/GameFile.h"
#include "game/OutcomeText.h"
#include "game/VideoPokerGame.h"
#include "slot/MakeSlot.h"
#include "slot/SlotText.h"
#include "videopoker/BuiltInMachines.h"

#include <filesystem>
#include <system_error>

namespace dravolin::game {
namespace {

struct Paid {
    std::int64_t returns;  // units of the stake
    std::uint64_t weight;
};

struct BuiltIn {
    const char* name;
    // Empty for a video-poker machine of videopoker::BuiltInMachines, played from its kept solution.
    std::vector<Paid> paytable;
};

// Roulette as weights, so 1/37 is the nearest double. Video poker: final hands under optimal
// play out of 19,933,230,517,200, each machine beside its kin from the best pay down; the two the
// calculator had before the solver keep their paytables as they were. The slots' weights are
// millionths of a percent.
const BuiltIn kBuiltIns[] = {
    {"roulette-eu-straight", {{36, 1}, {0, 36}}},
    {"roulette-eu-dozen", {{3, 12}, {0, 25}}},
    {"roulette-eu-red", {{2, 18}, {0, 19}}},
    {"roulette-us-straight", {{36, 1}, {0, 37}}},
    {"roulette-us-red", {{2, 18}, {0, 20}}},
    {"jacks-or-better-9-6",
     {{800, 493512264},
      {50, 2178883296},
      {25, 47093167764},
      {9, 229475482596},
      {6, 219554786160},
      {4, 223837565784},
      {3, 1484003070324},
      {2, 2576946164148},
      {1, 4277372890968},
      {0, 10872274993896}}},
    {"jacks-or-better-9-5", {}},
    {"jacks-or-better-8-5", {}},
    {"jacks-or-better-7-5", {}},
    {"tens-or-better-6-5", {}},
    {"bonus-poker-8-5",
     {{800, 495443136},
      {50, 2129604264},
      {80, 3903775812},
      {40, 10509866328},
      {25, 32688417336},
      {8, 229516869924},
      {5, 216873645000},
      {4, 223676319912},
      {3, 1484391167856},
      {2, 2577523603752},
      {1, 4290810981444},
      {0, 10860710822436}}},
    {"bonus-poker-7-5", {}},
    {"bonus-poker-deluxe-9-6", {}},
    {"double-bonus-10-7", {}},
    {"double-double-bonus-10-6", {}},
    {"double-double-bonus-9-6", {}},
    {"triple-double-bonus-9-7", {}},
    {"deuces-wild-full-pay", {}},
    {"not-so-ugly-deuces", {}},
    {"loose-deuces", {}},
    {"slot-example-steady",
     {{501, 1371}, {76, 13710}, {51, 102827}, {21, 514133}, {11, 2056534}, {6, 6169602}, {1, 12590792}, {0, 78551131}}},
    {"slot-example-jackpot",
     {{10001, 100}, {501, 2656}, {51, 19918}, {21, 99591}, {11, 398265}, {6, 9501178}, {1, 23174124}, {0, 66804168}}},
};

sim::Game GameOf(const BuiltIn& builtIn) {
    if (builtIn.paytable.empty()) {
        const videopoker::Machine& machine = *videopoker::FindMachine(builtIn.name);
        return VideoPokerGame(machine.name, machine.schedule, machine.solution);
    }
    sim::Game game{builtIn.name, {}};
    for (const Paid& paid : builtIn.paytable) game.outcomes.push_back({paid.returns * 100, 0.0, paid.weight});
    // Weights above 0 always finish, as a file's would.
    FinishOutcomes(game.outcomes, /*weighted=*/true);
    return game;
}

std::vector<sim::Game> MakeBuiltInGames() {
    std::vector<sim::Game> games{sim::EvenGame()};
    for (const BuiltIn& builtIn : kBuiltIns) games.push_back(GameOf(builtIn));
    return games;
}

}  // namespace

const std::vector<sim::Game>& BuiltInGames() {
    static const std::vector<sim::Game> games = MakeBuiltInGames();
    return games;
}

sim::Checked<sim::Game> FindGame(const std::string& nameOrPath, const videopoker::SolveProgress* progress) {
    for (const sim::Game& game : BuiltInGames()) {
        if (game.name == nameOrPath) return game;
    }
    if (slot::IsSlotText(nameOrPath)) {
        const sim::Checked<slot::SlotFigures> figures = slot::ParseSlotText(nameOrPath);
        if (const auto* refusal = std::get_if<sim::Refusal>(&figures)) return *refusal;
        return slot::MakeSlot(std::get<slot::SlotFigures>(figures));
    }
    std::error_code error;
    // A file that cannot even be checked is left to the read, which says why.
    if (!std::filesystem::exists(nameOrPath, error) && !error) {
        std::string names;
        for (const sim::Game& game : BuiltInGames()) names += (names.empty() ? "" : ", ") + game.name;
        return GameRefusal("no game is named '" + nameOrPath + "' and there is no such file; the built-in games are " +
                           names);
    }
    return ReadGameFile(nameOrPath, FileKinds::kAny, progress);
}

std::vector<std::string> SplitGameList(std::string_view text) {
    std::vector<std::string> games;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        if (!games.empty() && slot::IsSlotText(games.back()) && !slot::IsSlotText(piece) &&
            piece.find('=') != std::string_view::npos) {
            games.back() += "," + std::string(piece);
        } else {
            games.emplace_back(piece);
        }
        if (comma == std::string_view::npos) return games;
        start = comma + 1;
    }
}

}  // namespace dravolin::game
