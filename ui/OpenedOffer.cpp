/*
 * Reads an offer file into an OpenedOffer and turns an OpenedOffer into run inputs.
 * ReadOpenedOffer has the game library read the file against WindowOfferKeys, then walks its
 * values in file order: a game object or a game named by key, the parachute flag, each term's
 * text, and any other key handed to the calculator's reader. The first value that fails ends the
 * read, its message prefixed with the file and the key. InputsOf then builds the run from the
 * opened offer, choosing the bonus mode, reading each term's text and returning the terms check's
 * refusal, if any.
 */
#include "ui/OpenedOffer.h"

#include "game/BuiltInGames.h"
#include "game/GameFile.h"
#include "sim/TermsCheck.h"
#include "sim/TermsTable.h"
#include "text/FieldText.h"
#include "ui/CalculatorFields.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace dravolin::ui {
namespace {

constexpr const char* kGameKey = "game";
constexpr const char* kParachuteKey = "parachute";

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The calculator's keys come first, then the game as a game value, the parachute as a flag and
// every term as text, so one file can hold all of an Offer window's inputs.
std::vector<game::OfferKey> WindowOfferKeys() {
    std::vector<game::OfferKey> keys = CalculatorOfferKeys();
    keys.push_back({kGameKey, game::OfferValueKind::kGame});
    keys.push_back({kParachuteKey, game::OfferValueKind::kFlag});
    for (const sim::Term& term : sim::kTerms) keys.push_back({term.key, game::OfferValueKind::kText});
    return keys;
}

std::variant<OpenedOffer, QString> ReadOpenedOffer(const QString& path) {
    const std::string file = QDir::toNativeSeparators(path).toStdString();
    const sim::Checked<game::Offer> read = game::ReadOfferFile(file, WindowOfferKeys(), game::FileKinds::kRegularOnly);
    if (const auto* refusal = std::get_if<sim::Refusal>(&read)) return Q(refusal->reason);
    const game::Offer& offer = std::get<game::Offer>(read);
    OpenedOffer opened;
    opened.name = offer.name;
    // Every term starts at its sim::kNoTerms value as text, so a file that names only some terms
    // still leaves one entry per term, in kTerms' order, which the indexing below and InputsOf
    // rely on.
    for (const sim::Term& term : sim::kTerms)
        opened.terms.push_back(Q(field_text::WriteUnsigned(sim::kNoTerms.*term.member)));
    for (const game::OfferValue& value : offer.values) {
        const QString where = Q(file + ": " + value.key + ": ");
        if (const auto* object = std::get_if<sim::Game>(&value.value)) {
            opened.game = *object;
            opened.gameSource = path;
            continue;
        }
        const std::string& text = std::get<std::string>(value.value);
        // A built-in game's name wins over a file of that name; clearing gameSource keeps a path
        // from an earlier game value from sticking to it.
        if (value.key == kGameKey) {
            const auto& builtIns = game::BuiltInGames();
            const auto builtIn =
                std::find_if(builtIns.begin(), builtIns.end(), [&](const sim::Game& g) { return g.name == text; });
            if (builtIn != builtIns.end()) {
                opened.game = *builtIn;
                opened.gameSource.clear();
                continue;
            }
            // A relative path is taken against the offer file's folder: "games/x.ini" in
            // /a/offer.ini reads /a/games/x.ini. An empty or absolute path is used as written.
            const QString beside =
                text.empty() || QFileInfo(Q(text)).isAbsolute() ? Q(text) : QFileInfo(path).dir().filePath(Q(text));
            const sim::Checked<sim::Game> game =
                game::ReadGameFile(beside.toStdString(), game::FileKinds::kRegularOnly);
            if (const auto* refusal = std::get_if<sim::Refusal>(&game)) return where + Q(refusal->reason);
            opened.game = std::get<sim::Game>(game);
            opened.gameSource = beside;
        } else if (value.key == kParachuteKey) {
            sim::SimParams flag;
            // The flag goes through the calculator's own reader for "sticky" into a scratch
            // SimParams, so it takes the same words that key does.
            if (!ReadCalculatorOfferText(flag, "sticky", text)) {
                return where + "expected true, false, 1, 0, yes, no, on or off, got '" + Q(text) + "'";
            }
            opened.parachute = flag.stickyBonus != 0;
        } else if (const sim::Term* term = sim::FindTerm(value.key)) {
            // The term's index is its distance from the start of kTerms.
            opened.terms[static_cast<std::size_t>(term - sim::kTerms)] = Q(text);
        } else if (!ReadCalculatorOfferText(opened.params, value.key, text)) {
            const field_text::FieldKind kind =
                value.key == "houseEdge" ? field_text::FieldKind::Number
                : value.key == "newBet" || value.key == "onBalance" || value.key == "simulations"
                    ? field_text::FieldKind::Signed
                    : field_text::FieldKind::Unsigned;
            return where + FieldFailureMessage(kind);
        }
    }
    // Whichever key came last in the file, a parachute offer never also carries a sticky bonus in
    // its params.
    if (opened.parachute) opened.params.stickyBonus = 0;
    return opened;
}

std::variant<sim::RunInputs, QString> InputsOf(const OpenedOffer& offer) {
    sim::RunInputs inputs{offer.params, sim::kNoTerms, offer.game};
    // Parachute wins over the params' sticky flag; with neither, the bonus is cashable.
    sim::SetMode(inputs, offer.parachute            ? sim::BonusMode::kParachute
                         : offer.params.stickyBonus ? sim::BonusMode::kSticky
                                                    : sim::BonusMode::kCashable);
    for (std::size_t i = 0; i < std::size(sim::kTerms); ++i) {
        const sim::Term& term = sim::kTerms[i];
        // A cash phase's term is skipped while the terms as SetMode and the earlier terms left
        // them have no cash phase: its text is neither read nor refused, and it keeps kNoTerms'
        // value.
        if (term.cashPhase && !sim::HasCashPhase(inputs.terms)) continue;
        const std::optional<std::uint32_t> value = field_text::ReadUnsigned(offer.terms[i].toStdString());
        if (!value) return Q(std::string(term.key) + ": ") + FieldFailureMessage(field_text::FieldKind::Unsigned);
        inputs.terms.*term.member = *value;
    }
    // The terms are checked together only once all of them are read.
    if (const std::optional<sim::Refusal> refusal = sim::CheckTerms(inputs)) return Q(refusal->reason);
    return inputs;
}

}  // namespace dravolin::ui
