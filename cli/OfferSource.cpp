/*
 * Turns an offer file into command-line arguments placed ahead of the user's own, so any option
 * also given on the command line wins, and turns a run's inputs back into options or a saved
 * offer. Read checks the file against OfferKeys(), keeps only the options the command takes, and
 * builds m_args. A game given as an object is held aside, and Apply hands it to OfferOptions only
 * when --game was not given. Named rewrites an option's error to name the file and key when the
 * value came from the file.
 */
#include "cli/OfferSource.h"

#include "game/BuiltInGames.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace dravolin::cli {
namespace {

// A linear scan of OfferKeys() for the entry with file key `key`, or nullptr. Callers dereference
// the result unchecked, so each value's key must be one of OfferKeys()'s.
const OfferOptions::KeyedOption* KeyedOf(const std::string& key) {
    for (const OfferOptions::KeyedOption& keyed : OfferOptions::OfferKeys()) {
        if (keyed.key.key == key) return &keyed;
    }
    return nullptr;
}

// A game file named in an offer file is found beside it, as a relative link would be.
std::string GameBeside(const std::string& offerPath, const std::string& game) {
    const std::filesystem::path named(game);
    // Empty texts, absolute paths, built-in names and slot texts come back unchanged. For example,
    // offer "offers/a.json" naming a game file "g.txt" gives "offers/g.txt", while offer "a.json"
    // has an empty parent and leaves "g.txt".
    if (game.empty() || named.is_absolute() || !OfferOptions::NamesGameFile(game)) return game;
    const std::filesystem::path folder = std::filesystem::path(offerPath).parent_path();
    return folder.empty() ? game : (folder / named).string();
}

}  // namespace

std::optional<std::string> OfferSource::Read(const std::string& path, Command command) {
    m_path = path;
    // The path is stored even when empty; Named then leaves errors as they are.
    if (path.empty()) return std::string(kOfferOption) + ": the file name is empty";
    std::vector<game::OfferKey> keys;
    for (const OfferOptions::KeyedOption& keyed : OfferOptions::OfferKeys()) keys.push_back(keyed.key);
    sim::Checked<game::Offer> read = game::ReadOfferFile(path, keys);
    if (const auto* refusal = std::get_if<sim::Refusal>(&read)) return refusal->reason;
    m_offer = std::move(std::get<game::Offer>(read));

    // Asked only which options the command takes: it reads no game and says nothing.
    std::ostringstream unheard;
    // A throwaway OfferOptions with a discarded stream and a default environment, used only to ask
    // Takes.
    const Environment quiet{};
    const OfferOptions taker(command, unheard, quiet);
    for (const game::OfferValue& value : m_offer.values) {
        const OfferOptions::KeyedOption& keyed = *KeyedOf(value.key);
        // A value for an option the command does not take is skipped, not refused.
        if (!taker.Takes(keyed.option)) continue;
        if (const auto* game = std::get_if<sim::Game>(&value.value)) {
            m_game = *game;
            continue;
        }
        const std::string& text = std::get<std::string>(value.value);
        switch (keyed.key.kind) {
        case game::OfferValueKind::kFlag:
            if (!TruthValue(text)) {
                return path + ": " + value.key + ": expected true, false, 1, 0, yes, no, on or off, got '" + text + "'";
            }
            // Written as "--option=text" so the parser reads the truth value given, e.g.
            // "--sticky=no".
            m_args.push_back(keyed.option + "=" + text);
            break;
        case game::OfferValueKind::kGame:
            // A game given as text clears an object game read before it, so Apply will not replace
            // it.
            m_game.reset();
            m_args.push_back(keyed.option + "=" + GameBeside(path, text));
            break;
        case game::OfferValueKind::kText:
            // A default says nothing an option left out would not, and gives no term "given".
            if (!OfferOptions::IsDefaultText(keyed.option, text)) m_args.push_back(keyed.option + "=" + text);
            break;
        }
    }
    return std::nullopt;
}

std::vector<std::string> OfferSource::Before(const std::vector<std::string>& args) const {
    std::vector<std::string> all = m_args;
    // The file's arguments come first, so the same option given again on the command line
    // overrides them.
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

void OfferSource::Apply(OfferOptions& offer, const CLI::App& app) const {
    if (m_game && app.count("--game") == 0) offer.SetGame(*m_game);
}

std::string OfferSource::Named(const std::string& error,
                               const std::function<bool(const std::string&)>& onCommandLine) const {
    const std::size_t colon = error.find(": ");
    if (m_path.empty() || !error.starts_with("--") || colon == std::string::npos) return error;
    const std::string option = error.substr(0, colon);
    const std::string key = game::OfferKeyOf(option);
    const bool inFile = std::any_of(m_offer.values.begin(), m_offer.values.end(),
                                    [&](const game::OfferValue& value) { return value.key == key; });
    // When the user also gave the option, the error is left naming the command line's option.
    if (!inFile || onCommandLine(option)) return error;
    return m_path + ": " + key + error.substr(colon);
}

bool GivenOn(const CLI::App& app, const OfferOptions& offer, const std::string& option) {
    if (offer.Given(option)) return true;
    // Both senses count: for "--sticky" also "--no-sticky". A name the app lacks yields nullptr
    // and is passed over.
    for (const std::string& name : {option, "--no-" + option.substr(2)}) {
        const CLI::Option* given = app.get_option_no_throw(name);
        if (given != nullptr && given->count() > 0) return true;
    }
    return false;
}

std::string EveryOption(const OfferOptions& offer, const RunInputs& inputs, const std::vector<std::string>& leftOut) {
    std::string options;
    for (const game::OfferValue& value : offer.Values(inputs, std::string())) {
        const OfferOptions::KeyedOption& keyed = *KeyedOf(value.key);
        if (keyed.key.kind == game::OfferValueKind::kGame ||
            std::find(leftOut.begin(), leftOut.end(), keyed.option) != leftOut.end()) {
            continue;
        }
        const std::string& text = std::get<std::string>(value.value);
        // Flags stay one word as "=text"; other texts go through ShellWord, since they may be
        // empty or begin with "-".
        options += (options.empty() ? "" : " ") + keyed.option +
                   (keyed.key.kind == game::OfferValueKind::kFlag ? "=" + text : " " + ShellWord(text));
    }
    return options;
}

std::string SavedOffer(const OfferOptions& offer, const RunInputs& inputs, const std::string& name) {
    std::variant<std::string, sim::Game> game = inputs.game;
    // The even game is saved by its name, and a built-in or slot text as typed. A game read from a
    // file is saved as the game object itself.
    if (sim::IsEven(inputs.game)) {
        game = std::string(sim::kEvenGameName);
    } else if (!offer.GameText().empty() && !OfferOptions::NamesGameFile(offer.GameText())) {
        game = offer.GameText();
    }
    return game::OfferJson({name, offer.Values(inputs, std::move(game))});
}

}  // namespace dravolin::cli
