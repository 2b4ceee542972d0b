#include "game/GameFile.h"
#include "game/OutcomeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <optional>

namespace dravolin::game {
namespace {

using nlohmann::json;

// Where the reader stands in {"name": ..., "outcomes": [{...}, ...]}.
enum class Place { kDocument, kTop, kOutcomes, kOutcome, kDone };

// Reads the paytable through nlohmann's SAX events, whose numbers come with their text: returns
// and weights are read from that text, never from a double. The first refusal stops the parse.
class GameReader {
public:
    GameReader(std::string_view text, std::string_view source) : m_text(text), m_source(source) {}

    const std::string& Refusal() const { return m_refusal; }
    bool Weighted() const { return m_weighted.value_or(false); }
    sim::Game TakeGame() { return std::move(m_game); }

    bool null() { return Value("null"); }
    bool boolean(bool value) { return Value(value ? "true" : "false"); }
    bool number_integer(json::number_integer_t value) { return Number(std::to_string(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Number(std::to_string(value)); }

    bool number_float(json::number_float_t, const json::string_t& text) {
        // nlohmann writes the locale's decimal point into the text it hands on; the text is
        // otherwise JSON's, so the one character that is no digit, sign or exponent is the point.
        std::string written = text;
        std::replace_if(written.begin(), written.end(), [](char c) {
            return !(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == 'e' || c == 'E');
        }, '.');
        return Number(written);
    }

    bool string(json::string_t& value) {
        if (m_place == Place::kTop && m_key == "name") {
            m_game.name = value;
            m_key.clear();
            return true;
        }
        return Value(json(value).dump());
    }

    bool binary(json::binary_t&) { return Value("binary data"); }

    bool start_object(std::size_t) {
        if (m_place == Place::kDocument) {
            m_place = Place::kTop;
            return true;
        }
        if (m_place == Place::kOutcomes) {
            if (m_game.outcomes.size() == sim::kMaxOutcomes) {
                return RefuseOutcome(m_game.outcomes.size() + 1, TooManyOutcomes());
            }
            m_game.outcomes.emplace_back();
            m_seen = {};
            m_place = Place::kOutcome;
            return true;
        }
        return Value("an object");
    }

    bool start_array(std::size_t) {
        if (m_place == Place::kTop && m_key == "outcomes") {
            m_place = Place::kOutcomes;
            m_key.clear();
            return true;
        }
        return Value("an array");
    }

    bool end_array() {
        m_place = Place::kTop;
        return true;
    }

    bool end_object() {
        if (m_place == Place::kTop) {
            m_place = Place::kDone;
            return true;
        }
        // An outcome ends.
        if (!m_seen.returns) return RefuseOutcome("missing returns");
        if (!m_seen.weight && !m_seen.probability) {
            return RefuseOutcome(!m_weighted ? "missing weight or probability"
                                 : *m_weighted ? "missing weight" : "missing probability");
        }
        m_place = Place::kOutcomes;
        return true;
    }

    bool key(json::string_t& key) {
        if (m_place == Place::kTop) {
            bool* seen = key == "name" ? &m_seenName : key == "outcomes" ? &m_seenOutcomes : nullptr;
            if (seen == nullptr) return Refuse("unknown key " + Quoted(key) + ", expected name or outcomes");
            if (*seen) return Refuse("duplicate key " + Quoted(key));
            *seen = true;
        } else {
            bool* seen = key == "returns" ? &m_seen.returns : key == "weight" ? &m_seen.weight
                       : key == "probability" ? &m_seen.probability : nullptr;
            if (seen == nullptr) {
                return RefuseOutcome("unknown key " + Quoted(key) + ", expected returns and weight or probability");
            }
            if (*seen) return RefuseOutcome("duplicate key " + Quoted(key));
            *seen = true;
            if (key != "returns") {
                if (m_seen.weight && m_seen.probability) return RefuseOutcome("has both a weight and a probability");
                const bool weighted = key == "weight";
                if (m_weighted && *m_weighted != weighted) {
                    return RefuseOutcome("has a " + key + " where the outcomes before have a " +
                                         (weighted ? "probability" : "weight") +
                                         ": give every outcome a weight, or every outcome a probability");
                }
                m_weighted = weighted;
            }
        }
        m_key = key;
        return true;
    }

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

    bool Refuse(const std::string& reason) {
        m_refusal = m_source + ": " + reason;
        return false;
    }

    bool RefuseOutcome(std::size_t outcome, const std::string& reason) {
        return Refuse("outcome " + std::to_string(outcome) + ": " + reason);
    }

    bool RefuseOutcome(const std::string& reason) { return RefuseOutcome(m_game.outcomes.size(), reason); }

    // A value where the reader expects another kind, shown as `shown`.
    bool Value(const std::string& shown) {
        switch (m_place) {
        case Place::kDocument:
        case Place::kDone:
            return Refuse("expected an object with name and outcomes, got " + shown);
        case Place::kTop:
            if (m_key == "name") return Refuse("name must be a string, got " + shown);
            return Refuse("outcomes must be an array of objects, got " + shown);
        case Place::kOutcomes:
            return RefuseOutcome(m_game.outcomes.size() + 1,
                                 "expected an object with returns and weight or probability, got " + shown);
        case Place::kOutcome:
            break;
        }
        // No number at all: an empty text, which every field's reader refuses in its own words.
        return Field({}, shown);
    }

    bool Number(const std::string& text) { return m_place == Place::kOutcome ? Field(text, text) : Value(text); }

    // Reads the value of the outcome's current key from `text`.
    bool Field(std::string_view text, const std::string& shown) {
        sim::Outcome& outcome = m_game.outcomes.back();
        if (m_key == "returns") {
            const auto cents = ReadReturnsCents(text, shown);
            if (const auto* reason = std::get_if<std::string>(&cents)) return RefuseOutcome(*reason);
            outcome.returnsCents = std::get<std::int64_t>(cents);
        } else if (m_key == "weight") {
            const auto weight = ReadWeight(text, shown);
            if (const auto* reason = std::get_if<std::string>(&weight)) return RefuseOutcome(*reason);
            outcome.weight = std::get<std::uint64_t>(weight);
        } else {
            const auto probability = ReadProbability(text, shown);
            if (const auto* reason = std::get_if<std::string>(&probability)) return RefuseOutcome(*reason);
            outcome.probability = std::get<double>(probability);
        }
        m_key.clear();
        return true;
    }

    std::string_view m_text;
    std::string m_source;
    std::string m_refusal;
    sim::Game m_game;
    Place m_place = Place::kDocument;
    std::string m_key;  // the key whose value comes next
    bool m_seenName = false;
    bool m_seenOutcomes = false;
    OutcomeKeys m_seen;
    std::optional<bool> m_weighted;  // set by the first outcome with a weight or probability
};

}  // namespace

sim::Checked<sim::Game> ParseGameJson(std::string_view text, std::string_view source) {
    GameReader reader(text, source);
    if (!json::sax_parse(text.begin(), text.end(), &reader)) return GameRefusal(reader.Refusal());
    const bool weighted = reader.Weighted();
    sim::Game game = reader.TakeGame();
    if (game.outcomes.empty()) return GameRefusal(std::string(source) + ": no outcomes");
    if (game.name.empty()) game.name = NameFromSource(source);
    if (auto reason = FinishOutcomes(game.outcomes, weighted)) return GameRefusal(std::string(source) + ": " + *reason);
    return game;
}

}  // namespace dravolin::game
