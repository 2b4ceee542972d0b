#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Errors.h"
#include "cli/ExitStatus.h"
#include "cli/GameLoading.h"
#include "cli/OfferOptions.h"
#include "game/BuiltInGames.h"
#include "output/GameText.h"
#include "output/Json.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace dravolin::cli {

int RunGames(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const Environment& environment) {
    OfferOptions offer(Command::kGames, err, environment);
    std::vector<std::string> rest = offer.Split(args);
    CLI::App app{
        "Lists the games the rounds can be played on, with each one's return, standard deviation per unit "
        "bet and hit rate; with a game's name, a slot's text or a game file, shows that game in full, a video-poker "
        "machine's final hands included.",
        std::string(kProgramName) + " games"};
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.get_formatter()->column_width(34);
    app.allow_extras();

    RunInputs inputs;
    Flags flags;
    offer.AddTo(app, flags, inputs);
    std::string name;
    app.add_option("game", name,
                   "a built-in game's name, a slot such as slot:return=96.5,sd=8,hit=25,max=5000, or a game file, "
                   "JSON or CSV")
        ->type_name("NAME|SLOT|FILE");
    bool json = false;
    flags.Add(app, "--json", "print JSON: one object for a game, an array for the list", [&](bool on) { json = on; });
    if (const std::optional<int> status =
            ParseCommandLine(app, std::move(rest), args, flags, "games", out, err, environment)) {
        return *status;
    }
    if (const std::optional<std::string> error = offer.Read(inputs)) {
        PrintError(err, *error);
        return kExitUsage;
    }
    const double houseEdge = inputs.params.houseEdge;
    if (app.count("game") == 0) {
        const std::vector<sim::Game>& games = game::BuiltInGames();
        if (json) {
            output::WriteGamesJson(out, games, houseEdge);
        } else {
            out << output::GamesText(games, houseEdge);
        }
        return FinishOutput(out, err, environment);
    }
    const sim::Checked<sim::Game> found = LoadGame(name, err, environment);
    if (const auto* refusal = std::get_if<sim::Refusal>(&found)) {
        PrintError(err, refusal->reason);
        return kExitUsage;
    }
    if (json) {
        output::WriteGameJson(out, std::get<sim::Game>(found), houseEdge);
    } else {
        out << output::GameText(std::get<sim::Game>(found), houseEdge);
    }
    return FinishOutput(out, err, environment);
}

}  // namespace dravolin::cli
