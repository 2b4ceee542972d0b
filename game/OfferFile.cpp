/*
 * Reads and writes offers as one JSON object. ParseOfferJson parses the text with a callback that
 * records the first key repeated inside any one object. It then checks each top-level key against
 * the given OfferKey list and turns its value into option text, or into a parsed game for a game
 * key. ReadOfferFile only loads the file through ReadSmallFile and hands the text on. OfferJson
 * goes the other way: it writes one key a line, writes texts that already read as JSON numbers or
 * flags bare, and writes a game as the object GameText builds.
 */
#include "game/OfferFile.h"

#include "game/GameFile.h"
#include "game/OutcomeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace dravolin::game {
namespace {

using Json = nlohmann::ordered_json;

// Every refusal about an offer is tagged kRun, including one passed up from a nested game.
sim::Refusal OfferRefusal(std::string message) { return {sim::Input::kRun, std::move(message)}; }

// A JSON string literal with non-ASCII kept as is; invalid UTF-8 is replaced rather than making
// dump throw.
std::string Quoted(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

// A number as the option would take its text: integers as written, others in the fewest digits
// that read back to the same double, without an exponent, which the fields do not read.
std::string NumberText(const Json& value) {
    // Unsigned is tested first because is_number_integer is also true for unsigned values, so a
    // value above the int64 range still prints as written.
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    // A finite double near 1e308 needs about 309 digits in fixed form, so 400 chars hold any of
    // them; e.g. 1e2 reads as a double and gives "100", and 2.50 gives "2.5".
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value.get<double>(), std::chars_format::fixed);
    return error == std::errc{} ? std::string(text, end) : std::string("inf");
}

// Strings and numbers fall to the default and show their JSON text, quotes included.
std::string KindOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return value.dump();
    }
}

// JSON's number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view text) {
    std::size_t i = 0;
    // Advances the shared i past a run of digits and returns how many it passed.
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - start;
    };
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t start = i;
    const std::size_t whole = digits();
    // An empty integer part or a leading zero fails: "-", ".5" and "01" are refused, while "0" and
    // "0.5" pass. text[start] is read only when whole > 1, so it stays in range.
    if (whole == 0 || (whole > 1 && text[start] == '0')) return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    // Anything left over fails, so " 1" or "1.5x" is written quoted.
    return i == text.size();
}

// Hundredths as units with trailing zeros dropped: 300 gives "3", 250 gives "2.5", 205 gives
// "2.05", and -250 gives "-2.5".
std::string ReturnsText(std::int64_t cents) {
    const std::string sign = cents < 0 ? "-" : "";
    const std::uint64_t magnitude =
        cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::string text = sign + std::to_string(magnitude / 100);
    if (const std::uint64_t part = magnitude % 100; part != 0) {
        // The tens digit is always written and the units digit only when nonzero: part 50 gives
        // ".5", part 5 gives ".05".
        text += '.' + std::to_string(part / 10) + (part % 10 != 0 ? std::to_string(part % 10) : "");
    }
    return text;
}

std::string GameText(const sim::Game& game) {
    // Weights are written only when every outcome has one; otherwise every outcome's probability
    // is written in shortest round-trip form.
    const bool weighted = std::all_of(game.outcomes.begin(), game.outcomes.end(),
                                      [](const sim::Outcome& outcome) { return outcome.weight.has_value(); });
    std::string text = "{\"name\": " + Quoted(game.name) + ", \"outcomes\": [";
    const char* separator = "";
    for (const sim::Outcome& outcome : game.outcomes) {
        text += separator;
        text += "{\"returns\": " + ReturnsText(outcome.returnsCents);
        if (weighted) {
            text += ", \"weight\": " + std::to_string(*outcome.weight);
        } else {
            char shortest[64];
            const auto [end, error] = std::to_chars(shortest, shortest + sizeof shortest, outcome.probability);
            text += ", \"probability\": " + std::string(shortest, error == std::errc{} ? end : shortest);
        }
        text += '}';
        separator = ", ";
    }
    return text + "]}";
}

// The place of a parse error, as the game reader tells it.
std::string ParseFailure(std::string_view text, const std::string& source, const Json::parse_error& error) {
    std::string_view what = error.what();
    if (const std::size_t tag = what.find("] "); what.starts_with('[') && tag != std::string_view::npos) {
        what.remove_prefix(tag + 2);
    }
    const std::size_t colon = what.find(": ");
    if (what.starts_with("parse error") && colon != std::string_view::npos) what.remove_prefix(colon + 2);
    const std::string_view read = text.substr(0, std::min<std::size_t>(error.byte, text.size()));
    const std::size_t lineStart = read.rfind('\n') == std::string_view::npos ? 0 : read.rfind('\n') + 1;
    const auto line = std::count(read.begin(), read.end(), '\n') + 1;
    return source + ": not valid JSON at line " + std::to_string(line) + ", column " +
           std::to_string(error.byte - lineStart) + ": " + std::string(what);
}

}  // namespace

// Leading dashes are dropped, and each later dash is dropped while it uppercases the next
// character: "--max-cashout" gives "maxCashout".
std::string OfferKeyOf(std::string_view option) {
    while (option.starts_with('-')) option.remove_prefix(1);
    std::string key;
    bool upper = false;
    for (const char c : option) {
        if (c == '-') {
            upper = true;
            continue;
        }
        key += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return key;
}

sim::Checked<Offer> ReadOfferFile(const std::string& path, std::span<const OfferKey> keys, FileKinds kinds) {
    const sim::Checked<std::string> read = ReadSmallFile(path, kinds, "an offer");
    // A refusal from reading the file is re-tagged as an offer refusal; the text of a successful
    // read goes to ParseOfferJson unchanged.
    if (const auto* refusal = std::get_if<sim::Refusal>(&read)) return OfferRefusal(refusal->reason);
    return ParseOfferJson(std::get<std::string>(read), path, keys);
}

sim::Checked<Offer> ParseOfferJson(std::string_view text, const std::string& source, std::span<const OfferKey> keys) {
    // The DOM keeps the last of a repeated key: find them as the parser meets them.
    std::vector<std::set<std::string>> seen;
    std::string repeated;
    // Keeps one key set per open object, so the same key in different objects, such as "name" in
    // the offer and in a nested game, is not counted as a repeat. Only the first repeat is kept.
    // Returning true keeps every value in the DOM.
    const Json::parser_callback_t findRepeats = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) seen.emplace_back();
        if (event == Json::parse_event_t::object_end && !seen.empty()) seen.pop_back();
        if (event == Json::parse_event_t::key && !seen.empty() &&
            !seen.back().insert(parsed.get<std::string>()).second && repeated.empty()) {
            repeated = parsed.get<std::string>();
        }
        return true;
    };
    Json document;
    try {
        document = Json::parse(text.begin(), text.end(), findRepeats);
    } catch (const Json::parse_error& error) {
        return OfferRefusal(ParseFailure(text, source, error));
    }
    // The order of refusals is parse errors first, then a non-object document, then duplicate
    // keys.
    if (!document.is_object())
        return OfferRefusal(source + ": expected an object of the offer's keys, got " + KindOf(document));
    if (!repeated.empty()) return OfferRefusal(source + ": duplicate key " + Quoted(repeated));

    Offer offer;
    for (const auto& item : document.items()) {
        // Named, not bound: a lambda below takes them.
        const std::string& key = item.key();
        const Json& value = item.value();
        // Builds messages of the form "source: key: why".
        const auto refuse = [&](const std::string& why) { return OfferRefusal(source + ": " + key + ": " + why); };
        // "name" is handled before the key list is searched, so it needs no OfferKey entry, and it
        // must be a string.
        if (key == "name") {
            if (!value.is_string()) return refuse("must be a string, got " + KindOf(value));
            offer.name = value.get<std::string>();
            continue;
        }
        const auto known = std::find_if(keys.begin(), keys.end(), [&](const OfferKey& k) { return k.key == key; });
        if (known == keys.end()) {
            return OfferRefusal(source + ": unknown key " + Quoted(key) + "; an offer's keys are its options' names");
        }
        // Strings and numbers are taken for every kind. Booleans are taken only for flags and
        // objects only for game keys; anything else falls to the refusal at the end.
        if (value.is_string()) {
            offer.values.push_back({key, value.get<std::string>()});
        } else if (value.is_number()) {
            offer.values.push_back({key, NumberText(value)});
        } else if (value.is_boolean() && known->kind == OfferValueKind::kFlag) {
            offer.values.push_back({key, std::string(value.get<bool>() ? "true" : "false")});
        } else if (value.is_object() && known->kind == OfferValueKind::kGame) {
            // The nested game is parsed again from its dump, with source "file: key", so its
            // refusals name both.
            sim::Checked<sim::Game> game = ParseGameJson(value.dump(), source + ": " + key);
            if (const auto* refusal = std::get_if<sim::Refusal>(&game)) return OfferRefusal(refusal->reason);
            sim::Game& played = std::get<sim::Game>(game);
            // A game object with no name or an empty name takes the offer file's stem, e.g.
            // "offers/a.json" gives "a".
            if (!value.contains("name") || value["name"] == "") played.name = NameFromSource(source);
            offer.values.push_back({key, std::move(played)});
        } else {
            const char* expected = known->kind == OfferValueKind::kFlag   ? "true, false, a string or a number"
                                   : known->kind == OfferValueKind::kGame ? "a game's name, a file or a game object"
                                                                          : "a string or a number";
            return refuse(std::string("must be ") + expected + ", got " + KindOf(value));
        }
    }
    // ordered_json keeps the keys in file order, so values come out in that order.
    return offer;
}

std::string OfferJson(const Offer& offer) {
    std::string text = "{";
    // The first entry follows "{\n" and later ones ",\n"; an empty offer gives "{\n}\n".
    const char* separator = "\n";
    if (!offer.name.empty()) {
        text += separator + std::string("  \"name\": ") + Quoted(offer.name);
        separator = ",\n";
    }
    for (const OfferValue& value : offer.values) {
        text += separator + std::string("  ") + Quoted(value.key) + ": ";
        if (const auto* game = std::get_if<sim::Game>(&value.value)) {
            text += GameText(*game);
        } else {
            const std::string& written = std::get<std::string>(value.value);
            // A text that is a JSON number, or exactly true or false, is written bare (e.g. "35"
            // as 35); any other text is quoted.
            text += IsJsonNumber(written) || written == "true" || written == "false" ? written : Quoted(written);
        }
        separator = ",\n";
    }
    return text + "\n}\n";
}

}  // namespace dravolin::game
