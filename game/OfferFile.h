#pragma once

// Offers as files: one JSON object whose keys are the long options without their dashes, in
// camelCase ("maxCashout" for --max-cashout), plus "name", a label for the offer:
//     {"name": "Casino A, welcome", "deposit": 100, "bonus": 100, "wr": 35, "game": "even"}
// Values are the options' texts, as strings or numbers; flags also take true and false, and the
// game a game object as game files hold it.

#include "game/GameFile.h"
#include "sim/Game.h"
#include "sim/Refusal.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dravolin::game {

// What a key of an offer takes.
enum class OfferValueKind { kText, kFlag, kGame };

struct OfferKey {
    std::string key;
    OfferValueKind kind;
};

// One value of an offer: the option's text ("true" or "false" for a flag), or a game.
struct OfferValue {
    std::string key;
    std::variant<std::string, sim::Game> value;

    bool operator==(const OfferValue&) const = default;
};

struct Offer {
    std::string name;                // empty: none given
    std::vector<OfferValue> values;  // in the file's order

    bool operator==(const Offer&) const = default;
};

// The key of an option: "--max-cashout" gives "maxCashout".
std::string OfferKeyOf(std::string_view option);

// The offer in the file at `path`, of the keys `keys`, or why it cannot be read: one line
// naming the file, the key and why ("a.json: deposit: must be a string or a number, got null").
sim::Checked<Offer> ReadOfferFile(const std::string& path, std::span<const OfferKey> keys,
                                  FileKinds kinds = FileKinds::kAny);

// The offer in JSON `text` read from `source`, as above.
sim::Checked<Offer> ParseOfferJson(std::string_view text, const std::string& source, std::span<const OfferKey> keys);

// The offer as a file holds it, a key a line: texts that are JSON numbers or flags as such,
// others as strings, a game as a game file's object.
std::string OfferJson(const Offer& offer);

}  // namespace dravolin::game
