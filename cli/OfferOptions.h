#pragma once

#include "cli/CommandLine.h"
#include "cli/Environment.h"
#include "game/OfferFile.h"
#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dravolin::cli {

using sim::RunInputs;

// Which command takes an option.
enum class Command { kRun, kPlan, kGames, kCompare };

struct FieldOption;

// The calculator's fields, its check boxes and the offer's terms as options. Field texts are
// taken exactly as typed into the calculator's field, even when they begin with "-" or are
// empty, which a general option parser would misread; so they are collected before it runs.
class OfferOptions {
public:
    // `err` and `environment`: where the solve of a video-poker machine read with --game shows
    // its progress, and whether a signal may stop it.
    OfferOptions(Command command, std::ostream& err, const Environment& environment);

    // Takes the field options out of `args`; the rest is for the parser.
    std::vector<std::string> Split(const std::vector<std::string>& args);

    // Adds every option of the command to `app` in the calculator's screen order, terms in a
    // group of their own, and the check flags to `flags`.
    void AddTo(CLI::App& app, Flags& flags, RunInputs& inputs);

    // Reads the field texts given into `inputs`, calculator fields first, then checks the
    // terms; the error, naming its option, or nullopt.
    std::optional<std::string> Read(RunInputs& inputs) const;

    // The game `nameOrPath` names, read as --game reads it: a machine's solve shows its progress
    // where the options' errors go, and a signal stops it.
    sim::Checked<sim::Game> LoadGame(const std::string& nameOrPath) const;
    // The games `names` name, each as LoadGame reads it, or the first refusal. A signal between two
    // solves stops the next.
    sim::Checked<std::vector<sim::Game>> LoadGames(const std::vector<std::string>& names) const;

    // Whether the field option `name` was given.
    bool Given(const std::string& name) const;

    // The text of --game as given: a built-in game's name, a slot's text or a game file; empty
    // for even.
    const std::string& GameText() const { return m_game; }
    // Whether `text`, as --game and --games take it, names a file the command reads: no built-in
    // game's name, nor a slot's text.
    static bool NamesGameFile(const std::string& text);

    // The game an offer file gives as an object, played unless --game names another.
    void SetGame(sim::Game game) { m_fileGame = std::move(game); }
    // Judge the terms on each plan's bets, as the planner does, rather than on the offer's own.
    void JudgeAsPlanned() { m_planned = true; }

    // The options an offer file names, with its keys, in screen order: every option of a run's
    // offer, without the flags' negations.
    struct KeyedOption {
        std::string option;
        game::OfferKey key;
    };
    static const std::vector<KeyedOption>& OfferKeys();
    // Whether `text` for the field option `option` reads as its default.
    static bool IsDefaultText(const std::string& option, const std::string& text);
    // Whether the command takes `option`, one of OfferKeys().
    bool Takes(const std::string& option) const;
    // The offer's values for each of OfferKeys() but the game, which is `game`: each field's text
    // as given, else its value's; the house edge only on the even game.
    std::vector<game::OfferValue> Values(const RunInputs& inputs, std::variant<std::string, sim::Game> game) const;

private:
    // Reads the free spins' game, and refuses their terms without spins and a bonus beside them.
    std::optional<std::string> ReadSpins(RunInputs& inputs) const;

    Command m_command;
    std::ostream& m_err;
    const Environment& m_environment;
    bool m_planned = false;
    std::optional<sim::Game> m_fileGame;
    std::map<const FieldOption*, std::string> m_texts;  // the last text of each option given
    std::string m_game;
    const CLI::Option* m_gameOption = nullptr;
    std::string m_spinGame;
    const CLI::Option* m_spinGameOption = nullptr;
};

// The options that give `params` and `terms` to dravolin-cli, those that differ from the
// calculator's defaults, in screen order: "--deposit 50 --sticky", with `--game game` unless
// `game` is empty, as a shell reads them. The house edge only where it applies: on the even game,
// which `gameIsEven` says `game` is.
std::string OptionsFor(const sim::SimParams& params, const sim::OfferTerms& terms, Command command,
                       const std::string& game = {}, bool gameIsEven = true);

// `text` as one word of a shell command: as it is when it needs no quoting, else in single quotes.
std::string ShellWord(const std::string& text);

}  // namespace dravolin::cli
