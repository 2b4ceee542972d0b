#pragma once

#include "cli/CommandLine.h"
#include "sim/OfferTerms.h"
#include "sim/SimRecords.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dravolin::cli {

using sim::RunInputs;

// Which command takes an option.
enum class Command { kRun, kPlan, kGames };

struct FieldOption;

// The calculator's fields, its check boxes and the offer's terms as options. Field texts are
// taken exactly as typed into the calculator's field, even when they begin with "-" or are
// empty, which a general option parser would misread; so they are collected before it runs.
class OfferOptions {
public:
    explicit OfferOptions(Command command);

    // Takes the field options out of `args`; the rest is for the parser.
    std::vector<std::string> Split(const std::vector<std::string>& args);

    // Adds every option of the command to `app` in the calculator's screen order, terms in a
    // group of their own, and the check flags to `flags`.
    void AddTo(CLI::App& app, Flags& flags, RunInputs& inputs);

    // Reads the field texts given into `inputs`, calculator fields first, then checks the
    // terms; the error, naming its option, or nullopt.
    std::optional<std::string> Read(RunInputs& inputs) const;

    // Whether the field option `name` was given.
    bool Given(const std::string& name) const;

    // The text of --game as given: a built-in game's name or a paytable file; empty for even.
    const std::string& GameText() const { return m_game; }
    // Whether `text`, as --game and --games take it, names a file the command reads: no built-in
    // game's name.
    static bool NamesGameFile(const std::string& text);

private:
    // Reads the free spins' game, and refuses their terms without spins and a bonus beside them.
    std::optional<std::string> ReadSpins(RunInputs& inputs) const;

    Command m_command;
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
