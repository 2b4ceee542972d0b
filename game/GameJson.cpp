/*
 * Parses a JSON game file in a single streaming pass into a paytable, a video-poker pay schedule
 * or a slot's figures. GameReader takes nlohmann's SAX callbacks and tracks a Place and the
 * pending key, so each value is routed by where it sits. Numbers arrive as their source text and
 * are read exactly by the outcome, pay or slot readers. Per-object bitmasks catch unknown and
 * repeated keys, and each object's end checks its required keys, running CheckSchedule or
 * ParseSlotText as it closes. Any handler returning false stops sax_parse, keeping the reason that
 * ParseGameDescriptionJson turns into a refusal; otherwise it assembles the description.
 */
#include "game/GameFile.h"
#include "game/OutcomeText.h"
#include "slot/SlotText.h"
#include "videopoker/ScheduleCheck.h"
#include "videopoker/constants.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace dravolin::game {
namespace {

using nlohmann::json;

// Where the reader stands in {"name": ..., "outcomes": [{...}, ...]}, {"name": ..., "videoPoker":
// {"wild": ..., "pays": [{...}, ...]}} or {"name": ..., "slot": {...}}.
enum class Place { kDocument, kTop, kOutcomes, kOutcome, kVideoPoker, kPays, kPayLine, kSlot, kDone };

// The keys an object of a place may hold, and how a refusal lists them.
struct KeySet {
    // Five slots fit the largest set, the slot's. Shorter sets leave their trailing slots empty,
    // which is why See refuses an empty key before it could match one of them.
    std::array<std::string_view, 5> keys;
    std::string_view expected;
};

constexpr KeySet kTopKeys = {{"name", "outcomes", "videoPoker", "slot"},
                             "name and one of outcomes, videoPoker or slot"};
constexpr KeySet kVideoPokerKeys = {{"wild", "lowestPair", "pays"}, "wild, lowestPair and pays"};
constexpr KeySet kPayLineKeys = {{"hand", "pays", "ranks", "kickers"}, "hand, pays, ranks and kickers"};
constexpr KeySet kSlotKeys = {{"return", "sd", "volatility", "hit", "max"}, "return, sd or volatility, hit and max"};

// The top-level keys that each hold a game of their own kind.
constexpr std::array<std::string_view, 3> kKinds = {"outcomes", "videoPoker", "slot"};

// Each part reader returns either its value or a reason; this gives the reason, or null when the
// value was read.
template <class T>
const std::string* ReasonOf(const std::variant<T, std::string>& parsed) {
    return std::get_if<std::string>(&parsed);
}

// Reads the game through nlohmann's SAX events, whose numbers come with their text: returns,
// weights and pays are read from that text, never from a double. The first refusal stops the
// parse.
class GameReader {
public:
    GameReader(std::string_view text, std::string_view source) : m_text(text), m_source(source) {}

    const std::string& Refusal() const { return m_refusal; }
    // False also when no outcome named a weight or probability, which a paytable with outcomes
    // cannot reach.
    bool Weighted() const { return m_weighted.value_or(false); }
    // The key of the kind of game read: outcomes, videoPoker or slot; empty for none.
    std::string_view Kind() const { return m_kind; }
    sim::Game TakeGame() { return std::move(m_game); }
    videopoker::PaySchedule TakeSchedule() { return std::move(m_schedule); }
    const slot::SlotFigures& Figures() const { return m_figures; }

    bool null() { return Value("null"); }
    bool boolean(bool value) { return Value(value ? "true" : "false"); }
    // Integers are turned back into decimal text so they go through the same text readers as
    // fractions: a weight of 493512264 reaches ReadWeight as "493512264".
    bool number_integer(json::number_integer_t value) { return Number(std::to_string(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Number(std::to_string(value)); }

    // Called for any number with a fraction or exponent. Text written with a comma as the decimal
    // point, such as "96,5", becomes "96.5" before it is read.
    bool number_float(json::number_float_t, const json::string_t& text) {
        // nlohmann writes the locale's decimal point into the text it hands on; the text is
        // otherwise JSON's, so the one character that is no digit, sign or exponent is the point.
        std::string written = text;
        std::replace_if(
            written.begin(), written.end(),
            [](char c) {
                return !(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == 'e' || c == 'E');
            },
            '.');
        return Number(written);
    }

    // A string is taken only for a key that expects one at its place; any other falls through to
    // Value, which words the refusal for that place and key.
    bool string(json::string_t& value) {
        if (m_place == Place::kTop && m_key == "name") {
            m_game.name = value;
            return Taken();
        }
        if (m_place == Place::kVideoPoker && m_key == "wild") {
            const auto wild = videopoker::ParseWild(value);
            if (const std::string* reason = ReasonOf(wild)) return RefuseIn("videoPoker: ", *reason);
            m_schedule.wild = std::get<videopoker::Wild>(wild);
            return Taken();
        }
        if (m_place == Place::kVideoPoker && m_key == "lowestPair") {
            const auto rank = videopoker::ParseRank(value);
            if (const std::string* reason = ReasonOf(rank)) return RefuseIn("videoPoker: lowestPair: ", *reason);
            m_schedule.lowestPair = std::get<videopoker::Rank>(rank);
            return Taken();
        }
        // Hand, ranks and kickers are strings. A "pays" given as a string drops to Value below,
        // which passes it to LinePay to be refused.
        if (m_place == Place::kPayLine && m_key != "pays") return LineText(value);
        // Only a rating's name joins the slot's text, which a comma would split.
        if (m_place == Place::kSlot && m_key == "volatility" && slot::VolatilityNamed(value)) return SlotValue(value);
        // Dumped as JSON, so the refusal shows the string quoted and escaped, for example got
        // "abc".
        return Value(json(value).dump());
    }

    bool binary(json::binary_t&) { return Value("binary data"); }

    // An object is allowed only as the document, an outcome, a pay line, or the value of
    // videoPoker or slot. Anywhere else Value refuses it, so an object given as outcomes reads
    // "outcomes must be an array of objects, got an object".
    bool start_object(std::size_t) {
        switch (m_place) {
        case Place::kDocument: return Enter(Place::kTop);
        case Place::kOutcomes:
            // Checked before appending, so the refused outcome is numbered one past the last one
            // kept.
            if (m_game.outcomes.size() == sim::kMaxOutcomes) {
                return RefuseOutcome(m_game.outcomes.size() + 1, TooManyOutcomes());
            }
            m_game.outcomes.emplace_back();
            // Seen flags restart for each outcome and each line, so a key repeated in a later
            // object is not a duplicate.
            m_seenOutcome = {};
            return Enter(Place::kOutcome);
        case Place::kPays:
            if (m_schedule.lines.size() == videopoker::kMaxLines) {
                return RefuseLine(m_schedule.lines.size() + 1,
                                  "a schedule has at most " + std::to_string(videopoker::kMaxLines) + " lines");
            }
            m_schedule.lines.emplace_back();
            m_seenLine = 0;
            return Enter(Place::kPayLine);
        case Place::kTop:
            if (m_key == "videoPoker") return Enter(Place::kVideoPoker);
            if (m_key == "slot") return Enter(Place::kSlot);
            break;
        default: break;
        }
        return Value("an object");
    }

    // Only outcomes and pays may hold arrays. Any other array is refused at its start, which stops
    // the parse, so end_array only ever closes one of these two.
    bool start_array(std::size_t) {
        if (m_place == Place::kTop && m_key == "outcomes") return Enter(Place::kOutcomes);
        if (m_place == Place::kVideoPoker && m_key == "pays") return Enter(Place::kPays);
        return Value("an array");
    }

    bool end_array() {
        // Leaving pays returns to videoPoker; leaving outcomes returns to the top object.
        m_place = m_place == Place::kPays ? Place::kVideoPoker : Place::kTop;
        return true;
    }

    bool end_object() {
        switch (m_place) {
        // From kDone, any further value is refused through Value.
        case Place::kTop: m_place = Place::kDone; return true;
        case Place::kOutcome: return EndOutcome();
        case Place::kPayLine:
            // Only hand and pays are required at a line's end; ranks and kickers may be absent.
            for (const std::string_view key : {"hand", "pays"}) {
                if (!Seen(m_seenLine, kPayLineKeys, key)) return RefuseLine("missing " + std::string(key));
            }
            m_place = Place::kPays;
            return true;
        case Place::kVideoPoker: return EndVideoPoker();
        case Place::kSlot: return EndSlot();
        default: return true;
        }
    }

    // Keys are checked as they arrive against their own object's set; an outcome's keys go through
    // OutcomeKey, which also enforces the choice between weight and probability. m_key is set only
    // after the check passes, so value callbacks see the key just named.
    bool key(json::string_t& key) {
        switch (m_place) {
        case Place::kTop:
            if (!See(m_seenTop, kTopKeys, key, "")) return false;
            if (std::find(kKinds.begin(), kKinds.end(), key) != kKinds.end()) {
                if (!m_kind.empty()) {
                    return Refuse("both " + Quoted(std::string(m_kind)) + " and " + Quoted(key) +
                                  ": give one of outcomes, videoPoker or slot");
                }
                // m_kind points into kKinds, not at `key`, whose text does not outlive this call.
                m_kind = *std::find(kKinds.begin(), kKinds.end(), key);
            }
            break;
        case Place::kOutcome:
            if (!OutcomeKey(key)) return false;
            break;
        case Place::kVideoPoker:
            if (!See(m_seenVideoPoker, kVideoPokerKeys, key, "videoPoker: ")) return false;
            break;
        case Place::kPayLine:
            if (!See(m_seenLine, kPayLineKeys, key, LinePrefix(m_schedule.lines.size()))) return false;
            break;
        case Place::kSlot:
            if (!See(m_seenSlot, kSlotKeys, key, "slot: ")) return false;
            break;
        default: break;
        }
        m_key = key;
        return true;
    }

    // Builds a one-line refusal, "not valid JSON at line L, column C: reason", and stops the
    // parse.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        // Drop nlohmann's tag, "[json.exception.parse_error.101] ", and its place, said below.
        std::string_view what = error.what();
        if (const std::size_t tag = what.find("] "); what.starts_with('[') && tag != std::string_view::npos) {
            what.remove_prefix(tag + 2);
        }
        const std::size_t colon = what.find(": ");
        if (what.starts_with("parse error") && colon != std::string_view::npos) what.remove_prefix(colon + 2);
        // Counted as nlohmann counts: position is the characters read, the last one included.
        const std::string_view read = m_text.substr(0, std::min(position, m_text.size()));
        const std::size_t lineStart = read.rfind('\n') == std::string_view::npos ? 0 : read.rfind('\n') + 1;
        const auto line = std::count(read.begin(), read.end(), '\n') + 1;
        m_refusal = m_source + ": not valid JSON at line " + std::to_string(line) + ", column " +
                    std::to_string(position - lineStart) + ": " + std::string(what);
        return false;
    }

private:
    struct OutcomeKeys {
        bool returns = false;
        bool weight = false;
        bool probability = false;
    };

    static std::string Quoted(const std::string& key) { return json(key).dump(); }

    static std::string LinePrefix(std::size_t line) { return "pay line " + std::to_string(line) + ": "; }

    // Tests the bit for `key`'s index in `set`: "pays" is index 2 in kVideoPokerKeys, so its bit
    // is 4. A key outside the set counts as unseen.
    static bool Seen(std::uint32_t seen, const KeySet& set, std::string_view key) {
        const auto at = std::find(set.keys.begin(), set.keys.end(), key);
        return at != set.keys.end() && (seen >> (at - set.keys.begin()) & 1) != 0;
    }

    // Marks `key` seen in an object of `set`'s keys; refuses it, after `prefix`, when it is none
    // of them or seen before.
    bool See(std::uint32_t& seen, const KeySet& set, const std::string& key, const std::string& prefix) {
        const auto at = std::find(set.keys.begin(), set.keys.end(), key);
        if (key.empty() || at == set.keys.end()) {
            return RefuseIn(prefix, "unknown key " + Quoted(key) + ", expected " + std::string(set.expected));
        }
        // One bit per key index: "hit" is index 3 in kSlotKeys, so its bit is 8. Five keys use at
        // most 5 of the 32 bits.
        const std::uint32_t bit = std::uint32_t{1} << (at - set.keys.begin());
        if ((seen & bit) != 0) return RefuseIn(prefix, "duplicate key " + Quoted(key));
        seen |= bit;
        return true;
    }

    // The key is cleared so a value met before any key in the new place matches no key branch.
    bool Enter(Place place) {
        m_place = place;
        m_key.clear();
        return true;
    }

    // The value of the current key is read.
    bool Taken() {
        // Clearing m_key marks the value as consumed; the next key() sets it afresh.
        m_key.clear();
        return true;
    }

    bool Refuse(const std::string& reason) {
        m_refusal = m_source + ": " + reason;
        return false;
    }

    bool RefuseIn(const std::string& prefix, const std::string& reason) { return Refuse(prefix + reason); }

    bool RefuseOutcome(std::size_t outcome, const std::string& reason) {
        return Refuse("outcome " + std::to_string(outcome) + ": " + reason);
    }

    // The current outcome was already appended in start_object, so the count so far is its 1-based
    // number.
    bool RefuseOutcome(const std::string& reason) { return RefuseOutcome(m_game.outcomes.size(), reason); }

    bool RefuseLine(std::size_t line, const std::string& reason) { return Refuse(LinePrefix(line) + reason); }

    bool RefuseLine(const std::string& reason) { return RefuseLine(m_schedule.lines.size(), reason); }

    // A value where the reader expects another kind, shown as `shown`.
    bool Value(const std::string& shown) {
        switch (m_place) {
        case Place::kDocument:
        case Place::kDone: return Refuse("expected an object with name and outcomes, videoPoker or slot, got " + shown);
        case Place::kTop:
            if (m_key == "name") return Refuse("name must be a string, got " + shown);
            if (m_key == "videoPoker") return Refuse("videoPoker must be an object, got " + shown);
            if (m_key == "slot") return Refuse("slot must be an object, got " + shown);
            return Refuse("outcomes must be an array of objects, got " + shown);
        case Place::kOutcomes:
            // The stray value stands where the next outcome would, so it is numbered one past
            // those kept.
            return RefuseOutcome(m_game.outcomes.size() + 1,
                                 "expected an object with returns and weight or probability, got " + shown);
        case Place::kOutcome:
            // No number at all: an empty text, which every field's reader refuses in its own words.
            return Field({}, shown);
        case Place::kVideoPoker:
            if (m_key == "pays") return Refuse("videoPoker: pays must be an array of lines, got " + shown);
            return Refuse("videoPoker: " + m_key + " must be a string, got " + shown);
        case Place::kPays:
            return RefuseLine(m_schedule.lines.size() + 1, "expected an object with hand and pays, got " + shown);
        case Place::kPayLine:
            // A pay that is no number reaches LinePay with empty text, so ReadPayCents words the
            // refusal.
            if (m_key == "pays") return LinePay({}, shown);
            return RefuseLine(m_key + " must be a string, got " + shown);
        case Place::kSlot:
            if (m_key == "volatility")
                return Refuse("volatility: expected low, medium, high or very-high, got " + shown);
            return Refuse(m_key + ": expected a plain decimal number such as 96.5, got " + shown);
        }
        return false;
    }

    // Numbers are accepted only as an outcome's field, a line's pays, or a slot figure other than
    // volatility. Anywhere else Value refuses them, showing the number's text.
    bool Number(const std::string& text) {
        if (m_place == Place::kOutcome) return Field(text, text);
        if (m_place == Place::kPayLine && m_key == "pays") return LinePay(text, text);
        if (m_place == Place::kSlot && m_key != "volatility") return SlotValue(text);
        return Value(text);
    }

    // Records the key in the outcome's flags. The first weight or probability in the file fixes
    // the choice for all outcomes, so a probability after an earlier weight is refused at its key.
    bool OutcomeKey(const std::string& key) {
        bool* seen = key == "returns"       ? &m_seenOutcome.returns
                     : key == "weight"      ? &m_seenOutcome.weight
                     : key == "probability" ? &m_seenOutcome.probability
                                            : nullptr;
        if (seen == nullptr) {
            return RefuseOutcome("unknown key " + Quoted(key) + ", expected returns and weight or probability");
        }
        if (*seen) return RefuseOutcome("duplicate key " + Quoted(key));
        *seen = true;
        if (key != "returns") {
            // Having both in one outcome is refused at whichever of them comes second.
            if (m_seenOutcome.weight && m_seenOutcome.probability) {
                return RefuseOutcome("has both a weight and a probability");
            }
            const bool weighted = key == "weight";
            if (m_weighted && *m_weighted != weighted) {
                return RefuseOutcome("has a " + key + " where the outcomes before have a " +
                                     (weighted ? "probability" : "weight") +
                                     ": give every outcome a weight, or every outcome a probability");
            }
            m_weighted = weighted;
        }
        return true;
    }

    // Reads the value of the outcome's current key from `text`.
    bool Field(std::string_view text, const std::string& shown) {
        // OutcomeKey admits only returns, weight and probability, so any key that is neither of
        // the first two here is probability.
        sim::Outcome& outcome = m_game.outcomes.back();
        if (m_key == "returns") {
            const auto cents = ReadReturnsCents(text, shown);
            if (const std::string* reason = ReasonOf(cents)) return RefuseOutcome(*reason);
            outcome.returnsCents = std::get<std::int64_t>(cents);
        } else if (m_key == "weight") {
            const auto weight = ReadWeight(text, shown);
            if (const std::string* reason = ReasonOf(weight)) return RefuseOutcome(*reason);
            outcome.weight = std::get<std::uint64_t>(weight);
        } else {
            const auto probability = ReadProbability(text, shown);
            if (const std::string* reason = ReasonOf(probability)) return RefuseOutcome(*reason);
            outcome.probability = std::get<double>(probability);
        }
        return Taken();
    }

    bool EndOutcome() {
        // The wording follows the file-wide choice: after earlier outcomes with weights, an
        // outcome with neither is reported as "missing weight".
        if (!m_seenOutcome.returns) return RefuseOutcome("missing returns");
        if (!m_seenOutcome.weight && !m_seenOutcome.probability) {
            return RefuseOutcome(!m_weighted   ? "missing weight or probability"
                                 : *m_weighted ? "missing weight"
                                               : "missing probability");
        }
        m_place = Place::kOutcomes;
        return true;
    }

    bool LinePay(std::string_view text, const std::string& shown) {
        const auto cents = ReadPayCents(text, shown);
        if (const std::string* reason = ReasonOf(cents)) return RefuseLine(*reason);
        m_schedule.lines.back().payCents = std::get<std::int64_t>(cents);
        return Taken();
    }

    // The hand of a line, or its ranks or kickers.
    bool LineText(const std::string& value) {
        // Fills the line appended in start_object. Ranks and kickers share one parser, and the key
        // picks the field.
        videopoker::PayLine& line = m_schedule.lines.back();
        if (m_key == "hand") {
            const auto hand = videopoker::ParseHand(value);
            if (const std::string* reason = ReasonOf(hand)) return RefuseLine(*reason);
            line.hand = std::get<videopoker::Hand>(hand);
        } else {
            const auto ranks = videopoker::ParseRanks(value);
            if (const std::string* reason = ReasonOf(ranks)) return RefuseLine(m_key + ": " + *reason);
            (m_key == "ranks" ? line.ranks : line.kickers) = std::get<videopoker::RankSet>(ranks);
        }
        return Taken();
    }

    bool EndVideoPoker() {
        if (!Seen(m_seenVideoPoker, kVideoPokerKeys, "pays")) return Refuse("videoPoker: missing pays");
        if (const auto problem = videopoker::CheckSchedule(m_schedule)) {
            return problem->line == 0 ? Refuse("videoPoker: " + problem->reason)
                                      : RefuseLine(problem->line, problem->reason);
        }
        m_place = Place::kTop;
        return true;
    }

    // A slot's figure as written, read with the others once the slot ends.
    bool SlotValue(const std::string& text) {
        // Figures are joined as "key=text" in arrival order, for example
        // "return=96.5,sd=8,hit=25,max=5000", and parsed together when the slot ends.
        m_slotText += (m_slotText.empty() ? "" : ",") + m_key + "=" + text;
        return Taken();
    }

    bool EndSlot() {
        // As slot::ParseSlotText says it, which could not tell an empty slot.
        const auto missing = [&](std::string_view key) { return !Seen(m_seenSlot, kSlotKeys, key); };
        // Checked in the order return, sd or volatility, hit, max, so the first one missing in
        // that order is the one reported.
        if (missing("return")) return Refuse("return: missing");
        if (missing("sd") && missing("volatility")) return Refuse("sd: missing, and no volatility in its place");
        if (missing("hit")) return Refuse("hit: missing");
        if (missing("max")) return Refuse("max: missing");
        // slot::kSlotPrefix is prepended so the joined figures read as slot text. Its refusal
        // reason follows the source in the refusal.
        const sim::Checked<slot::SlotFigures> figures =
            slot::ParseSlotText(std::string(slot::kSlotPrefix) + m_slotText);
        if (const auto* refusal = std::get_if<sim::Refusal>(&figures)) return Refuse(refusal->reason);
        m_figures = std::get<slot::SlotFigures>(figures);
        m_place = Place::kTop;
        return true;
    }

    std::string_view m_text;
    std::string m_source;
    std::string m_refusal;
    Place m_place = Place::kDocument;
    std::string m_key;  // the key whose value comes next
    std::string_view m_kind;
    std::uint32_t m_seenTop = 0;
    // A paytable.
    sim::Game m_game;
    OutcomeKeys m_seenOutcome;
    std::optional<bool> m_weighted;  // set by the first outcome with a weight or probability
    // A video-poker machine.
    videopoker::PaySchedule m_schedule;
    std::uint32_t m_seenVideoPoker = 0;
    std::uint32_t m_seenLine = 0;
    // A slot: its figures as slot text, "return=96.5,sd=8", until it ends.
    std::string m_slotText;
    std::uint32_t m_seenSlot = 0;
    slot::SlotFigures m_figures;
};

}  // namespace

// sax_parse returns false when a handler does or after parse_error; either way the reader keeps
// the reason.
sim::Checked<GameDescription> ParseGameDescriptionJson(std::string_view text, std::string_view source) {
    GameReader reader(text, source);
    if (!json::sax_parse(text.begin(), text.end(), &reader)) return GameRefusal(reader.Refusal());
    const bool weighted = reader.Weighted();
    sim::Game game = reader.TakeGame();
    // A missing or empty name falls back to the source's file name, whatever the kind of game.
    std::string name = game.name.empty() ? NameFromSource(source) : game.name;
    if (reader.Kind() == "videoPoker") return VideoPokerMachine{std::move(name), reader.TakeSchedule()};
    if (reader.Kind() == "slot") return SlotMachine{std::move(name), reader.Figures()};
    // Reached by an object with only a name, or by an empty object.
    if (reader.Kind().empty()) return GameRefusal(std::string(source) + ": no outcomes, videoPoker or slot");
    // "outcomes": [] is refused here, since with no outcome the per-outcome checks never ran.
    if (game.outcomes.empty()) return GameRefusal(std::string(source) + ": no outcomes");
    game.name = std::move(name);
    // The file-wide weight or probability choice is passed on; a reason is prefixed with the
    // source, like the reader's own refusals.
    if (auto reason = FinishOutcomes(game.outcomes, weighted)) return GameRefusal(std::string(source) + ": " + *reason);
    return game;
}

}  // namespace dravolin::game
